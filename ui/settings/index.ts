// The UI side of the settings store.
//
// useSettings() → { settings, isLoaded, update(partial), reload(), model }:
// the shell's one SettingsModel (loaded on mount). update shows the change at
// once, saves the whole record, and on failure reverts and rejects.
// mergeSettings(base, override) and defaultSettings() are the shared rules;
// the appearance editor keeps model's appearance group current through
// model.adoptAppearance after it stores one.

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
export { serializeSettingsWrite } from './settingsWrites';
export { useSettings, type SettingsHandle } from './useSettings';
