import '../testing/motionEnv';
import { act, render } from '@testing-library/react';
import { vi } from 'vitest';
import { Announcer, AnnouncerProvider } from '../../a11y';
import { installTestHost, type TestHandler } from '../../bridge/testHost';
import { Localizer } from '../../i18n';
import { defaultSettings } from '../../settings';
import { BOOT_TOTAL_MS, advance } from '../testing/renderShell';
import { PillStateMachine } from '../pillStateMachine';
import { PillApp } from './PillApp';
import { preloadTabViews } from './tabViews';

/** Answers for what the pill asks of the host at start, with every feature reporting nothing live. */
export function startAnswers(): Record<string, TestHandler> {
  return {
    set_click_through: () => null,
    resize_and_center: () => null,
    load_settings: () => defaultSettings(),
    has_prism_api_key: () => true,
    get_platform_capabilities: () => ({
      platform: 'linux',
      mediaSession: true,
      mediaControls: true,
      notifications: true,
      audioDevices: true,
      perAppMixer: true,
      battery: true,
      brightness: true,
    }),
    get_system_volume: () => ({ level: 40, is_muted: false }),
    get_system_brightness: () => ({ level: 70, min: 0, max: 100, is_supported: true }),
    list_audio_devices: () => [],
    list_audio_sessions: () => [],
    check_autostart_enabled: () => false,
    list_monitors: () => [{ name: 'DUMMY0', primary: true, width: 1920, height: 1080 }],
    tray_host_present: () => true,
    get_media_session: () => null,
    check_notification_access: () => true,
    get_notifications: () => [],
    get_system_stats: () => ({ cpuPercent: 12, memUsedMb: 4096, memTotalMb: 16384, memPercent: 25 }),
    get_battery_info: () => ({ percent: 80, is_charging: false, is_battery_saver: false, has_battery: false }),
  };
}

/**
 * Draws the whole pill as the document does (localiser, announcer, pill) against a test host, runs the boot
 * sequence, and records every announcement.
 */
export async function renderApp(handlers: Record<string, TestHandler> = {}) {
  // As in the application some time after start: the tabs' code is in place.
  await preloadTabViews();
  const host = installTestHost({ ...startAnswers(), ...handlers });
  const announcer = new Announcer();
  const machine = new PillStateMachine();
  const queue = () => machine.getSnapshot().contentStates.map((c) => c.type);
  const spoken: string[] = [];
  const announce = announcer.announce;
  vi.spyOn(announcer, 'announce').mockImplementation((message, priority) => {
    spoken.push(message);
    announce(message, priority);
  });
  const view = render(
    <Localizer>
      <AnnouncerProvider announcer={announcer}>
        <PillApp machine={machine} />
      </AnnouncerProvider>
    </Localizer>,
  );
  await advance(BOOT_TOTAL_MS);
  return { host, view, spoken, machine, queue };
}

export { advance, act };
