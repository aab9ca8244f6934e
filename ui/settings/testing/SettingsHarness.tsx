// A small shell around the settings panel for tests: the settings record kept in state and changed through
// the real handlers, the real appearance editor and autostart model over the test host, and a stand-in
// for the pill that shows the active look.
import './motionEnv';
import { useState } from 'react';
import { useAppearance } from '../../appearance';
import { hostApi } from '../../bridge';
import { type AppSettings, type DeepPartial, defaultSettings, mergeSettings } from '../appSettings';
import { useAutoStart } from '../autoStart';
import { SettingsModel } from '../settingsModel';
import { createSettingsPanelHandlers } from '../settingsHandlers';
import { SettingsPanel, type SettingsPanelProps } from '../SettingsPanel';

export interface HarnessProps {
  panel?: Partial<SettingsPanelProps<{ processId: number; name: string }>>;
  onUpdate?: (partial: DeepPartial<AppSettings>) => void;
  initial?: DeepPartial<AppSettings>;
  /** Whether the settings tab is shown; false removes the panel as selecting another tab does. */
  showPanel?: boolean;
}

export function SettingsHarness({ panel, onUpdate, initial, showPanel = true }: HarnessProps) {
  const [settings, setSettings] = useState<AppSettings>(() => mergeSettings(defaultSettings(), initial ?? {}));
  const [file] = useState(() => new SettingsModel());
  const look = useAppearance({ settings: file });
  const autostart = useAutoStart();
  const handlers = createSettingsPanelHandlers({
    update: async (partial) => {
      onUpdate?.(partial);
      setSettings((current) => mergeSettings(current, partial));
    },
    autostart,
  });
  return (
    <>
      <output aria-label="pill preview">
        {`${look.resolved.mode} ${look.resolved.effectiveAccent} ${look.resolved.opacity} ${look.resolved.brandDisplayName}`}
      </output>
      <output aria-label="settings record">{JSON.stringify(settings)}</output>
      {showPanel ? (
        <SettingsPanel
          appearance={look}
          animationSpeed={settings.motion.animation_speed}
          layout={settings.layout}
          behavior={settings.behavior}
          clock={settings.clock}
          autostartEnabled={autostart.isEnabled}
          prismKeyConfigured={false}
          onSavePrismKey={async () => undefined}
          openWebsite={hostApi.openZentobrixWebsite}
          brightnessSupported
          audioSessions={[]}
          {...handlers}
          {...panel}
        />
      ) : null}
    </>
  );
}
