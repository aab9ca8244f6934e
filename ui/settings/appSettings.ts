// The settings record as the host stores it (field names as in the file).

import type { AppearanceSettingsData } from '../appearance';

export type { AppearanceSettingsData, PillMode, ThemePreset } from '../appearance';
export type VisibilityMode = 'auto' | 'hidden' | 'always_open';

export interface MotionSettingsData {
  animation_speed: number;
  reduced_motion_override: string;
}

export interface BehaviorSettingsData {
  launch_at_startup: boolean;
  pause_other_sessions: boolean;
  visibility_mode: string;
}

export interface TimerSettingsData {
  last_custom_label: string;
  last_custom_minutes: number;
}

export interface ClockSettingsData {
  use_24_hour: boolean;
  show_seconds: boolean;
  show_date: boolean;
  show_expanded_clock: boolean;
}

export interface LayoutVisibleTabsData {
  timer: boolean;
  media: boolean;
  notifications: boolean;
  settings: boolean;
  prism: boolean;
  productivity: boolean;
}

export interface LayoutIdleIndicatorsData {
  media: boolean;
  battery: boolean;
  notifications: boolean;
}

export interface LayoutSettingsData {
  visible_tabs: LayoutVisibleTabsData;
  idle_indicators: LayoutIdleIndicatorsData;
}

export interface AppSettings {
  appearance: AppearanceSettingsData;
  motion: MotionSettingsData;
  behavior: BehaviorSettingsData;
  timer: TimerSettingsData;
  clock: ClockSettingsData;
  layout: LayoutSettingsData;
}

export type DeepPartial<T> = { [K in keyof T]?: T[K] extends object ? DeepPartial<T[K]> : T[K] };

export function defaultSettings(): AppSettings {
  return {
    appearance: {
      mode: 'island',
      opacity: 94,
      accent_color: '#EB0028',
      use_album_accent: true,
      theme_preset: 'torvel',
      brand_name: 'TORVEL',
      logo_data_url: '',
    },
    motion: { animation_speed: 1, reduced_motion_override: 'system' },
    behavior: { launch_at_startup: false, pause_other_sessions: false, visibility_mode: 'auto' },
    timer: { last_custom_label: '', last_custom_minutes: 25 },
    clock: { use_24_hour: true, show_seconds: true, show_date: true, show_expanded_clock: true },
    layout: {
      visible_tabs: { timer: true, media: true, notifications: true, settings: true, prism: true, productivity: true },
      idle_indicators: { media: true, battery: true, notifications: true },
    },
  };
}

export const DEFAULT_SETTINGS: Readonly<AppSettings> = defaultSettings();

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Lays `override` over `base`: plain objects merge key by key, anything else
 * (a scalar, an array, null) replaces; keys whose value is undefined are skipped.
 */
export function mergeSettings<T>(base: T, override: unknown): T {
  if (!isPlainObject(base) || !isPlainObject(override)) {
    return (override === null || override === undefined ? base : override) as T;
  }
  const result: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(override)) {
    if (value === undefined) continue;
    const current = result[key];
    result[key] = isPlainObject(current) && isPlainObject(value) ? mergeSettings(current, value) : value;
  }
  return result as T;
}
