import { useCallback, useEffect, useState } from 'react';
import { AnnouncerRegions, trapFocus, useAnnouncer } from '../../a11y';
import { useAppearance } from '../../appearance';
import { useLocalizer } from '../../i18n';
import { useAutoStart } from '../../settings/autoStart';
import { useSettings } from '../../settings/useSettings';
import { PillShell } from '../PillShell';
import { useReducedMotionFlag } from '../pillMotion';
import { PillStateMachine } from '../pillStateMachine';
import { TAB_ANNOUNCE_NAMES, type PillTabId } from '../pillTabs';
import { usePrismWiring } from './usePrismWiring';
import { useMediaWiring } from './useMediaWiring';
import { useNotificationsWiring } from './useNotificationsWiring';
import { useProductivityWiring } from './useProductivityWiring';
import { useSettingsTabWiring } from './useSettingsTabWiring';
import { useSystemWiring } from './useSystemWiring';
import { useTimerWiring } from './useTimerWiring';
import { schedulePreloadTabViews } from './tabViews';

/**
 * The pill with every feature model it shows. Each feature's coupling lives in its own hook; this component
 * only hands their data, compact views and tab views to the shell.
 */
export function PillApp(props: { machine?: PillStateMachine } = {}) {
  const settingsHandle = useSettings();
  const { settings } = settingsHandle;
  const { t, language, locale } = useLocalizer();
  const { announce, listChangeAnnouncer } = useAnnouncer();
  const [machine] = useState(() => props.machine ?? new PillStateMachine());
  useEffect(() => () => machine.dispose(), [machine]);
  const reducedMotion = useReducedMotionFlag(settings.motion.reduced_motion_override);
  // The tabs' code follows the first paint, in place before the first opening.
  useEffect(() => schedulePreloadTabViews(), []);

  const media = useMediaWiring({ announce, t, pauseOtherSessions: settings.behavior.pause_other_sessions });
  // A new track asks for its album's accent colour when the appearance uses it.
  const look = useAppearance({ settings: settingsHandle.model, media: media.media.media });
  const notifications = useNotificationsWiring({ listChangeAnnouncer });
  const autostart = useAutoStart();
  const system = useSystemWiring({ announce, t, accent: look.resolved.effectiveAccent });
  const timer = useTimerWiring(machine, { announce, t, language, reducedMotion });
  const productivity = useProductivityWiring({ announce, language, locale });
  const prism = usePrismWiring(
    {
      timer: timer.handle.timer,
      media: media.media.media,
      volume: { level: system.volume.level, isMuted: system.volume.isMuted },
      brightness: { level: system.brightness.level, isSupported: system.brightness.isSupported },
      notifications: notifications.view.live,
      audioSessions: system.mixer.sessions,
      autoStartEnabled: autostart.isEnabled,
      battery: system.battery,
      productivity: productivity.summary(),
    },
    {
      startTimer: timer.handle.startTimer,
      pauseTimer: timer.handle.pauseTimer,
      resumeTimer: timer.handle.resumeTimer,
      stopTimer: timer.handle.stopTimer,
      setVolume: system.volume.setVolume,
      toggleMute: system.volume.toggleMute,
      setBrightness: system.brightness.setBrightness,
      mediaPlayPause: media.media.playPause,
      mediaNext: media.media.next,
      mediaPrevious: media.media.previous,
    },
    { locale },
  );

  const renderSettings = useSettingsTabWiring({
    settings: settingsHandle,
    appearance: look,
    autostart,
    system,
    prismKey: { configured: prism.prism.apiKeyConfigured, save: prism.prism.saveApiKey },
  });

  const onTabChange = useCallback(
    (id: PillTabId) => announce(`${t('Switched to')} ${t(TAB_ANNOUNCE_NAMES[id])} ${t('tab')}`),
    [announce, t],
  );

  return (
    <PillShell
      settings={settings}
      appearance={look.resolved}
      machine={machine}
      t={t}
      locale={locale}
      timer={timer.view}
      media={media.view}
      battery={system.batteryView}
      notifications={notifications.view}
      notificationList={notifications.list}
      compactViews={{
        ...timer.compactViews,
        ...media.compactViews,
        ...system.compactViews,
        ...notifications.compactViews,
      }}
      tabs={{
        timer: timer.renderTab,
        media: media.renderTab(look.resolved.effectiveAccent),
        settings: renderSettings,
        productivity: productivity.renderTab,
        prism: prism.renderTab,
      }}
      onQuickAddTask={productivity.addQuickTask}
      onTabChange={onTabChange}
      liveRegions={<AnnouncerRegions />}
      focusTrap={trapFocus}
    />
  );
}
