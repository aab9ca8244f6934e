// The UI side of the settings store.
//
// useSettings() → { settings, isLoaded, update(partial), reload(), model }:
// the shell's one SettingsModel (loaded on mount). update shows the change at
// once, saves the whole record, and on failure reverts and rejects.
// mergeSettings(base, override) and defaultSettings() are the shared rules.
// The model is the settings file's one writer: the appearance editor stores
// its group through model.changeAppearance (useAppearance({ settings: model })).

export {
  DEFAULT_SETTINGS,
  defaultSettings,
  mergeSettings,
  type AppSettings,
  type AppearanceSettingsData,
  type BehaviorSettingsData,
  type ClockSettingsData,
  type DeepPartial,
  type LayoutIdleIndicatorsData,
  type LayoutSettingsData,
  type LayoutVisibleTabsData,
  type MotionSettingsData,
  type PillMode,
  type ThemePreset,
  type TimerSettingsData,
  type VisibilityMode,
} from './appSettings';
export { SettingsModel } from './settingsModel';
export { useSettings, type SettingsHandle } from './useSettings';

// The settings tab and its parts.
//
// Shell wiring (inside the pill, with settings = useSettings(), look = useAppearance(...),
// autostart = useAutoStart(), prism = usePrismModel(...), and the system views of ui/system):
//   const handlers = createSettingsPanelHandlers({ update: settings.update, autostart });
//   tabs.settings = ({ t }) => (
//     <SettingsPanel t={t} appearance={look} animationSpeed={settings.settings.motion.animation_speed}
//       layout={settings.settings.layout} behavior={settings.settings.behavior} clock={settings.settings.clock}
//       autostartEnabled={autostart.isEnabled} prismKeyConfigured={prism.apiKeyConfigured}
//       onSavePrismKey={prism.saveApiKey} {...handlers}
//       systemMonitor={<SystemMonitor … />} outputDevices={<OutputDevicePicker … />}
//       volumeSlider={<VolumeSlider … />} brightnessSlider={<BrightnessSlider … />}
//       brightnessSupported={brightness.isSupported} audioSessions={mixer.sessions}
//       renderSessionRow={(session) => <MixerRow session={session} … />} />
//   );
// The language choice uses the surrounding Localizer unless languagePreference / onLanguageChange are given.
// Removing the panel (another tab, or collapsing) discards any appearance draft.
export { SettingsPanel, type SettingsPanelProps, type SettingsAudioSession } from './SettingsPanel';
export {
  AppearanceSettingsView,
  SPEED_OPTIONS,
  accentName,
  type AppearanceEditing,
  type AppearanceSettingsViewProps,
} from './AppearanceSettingsView';
export { ToggleRow, type ToggleRowProps } from './ToggleRow';
export { ChoiceGroup, type ChoiceGroupProps, type ChoiceOption } from './ChoiceGroup';
export {
  LOGO_ACCEPT,
  LOGO_DECODE_FAILED,
  LOGO_MAX_BYTES,
  LOGO_MAX_EDGE,
  LOGO_PROCESS_FAILED,
  LOGO_READ_FAILED,
  LOGO_WEBP_QUALITY,
  LogoRefusedError,
  browserLogoEnvironment,
  encodeLogo,
  isAcceptableLogoFile,
  logoTargetSize,
  type DecodedLogo,
  type LogoEnvironment,
  type LogoSurface,
} from './logoEncoding';
export { AutoStartModel, useAutoStart, type AutoStartHandle, type AutoStartState } from './autoStart';
export {
  createSettingsPanelHandlers,
  runLabelled,
  type SettingsHandlerSources,
  type SettingsPanelHandlers,
} from './settingsHandlers';
