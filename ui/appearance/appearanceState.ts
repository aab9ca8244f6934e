export type PillMode = 'island' | 'notch';
export type ThemePreset = 'torvel' | 'zentobrix';

/** The appearance group of the settings file, field names as in the file. */
export interface AppearanceSettingsData {
  mode: string;
  opacity: number;
  accent_color: string;
  use_album_accent: boolean;
  theme_preset: string;
  brand_name: string;
  logo_data_url: string;
}

/** The look of the pill as the UI works with it; stored as the settings' appearance group. */
export interface AppearanceState {
  mode: PillMode;
  opacity: number;
  accentColor: string;
  useAlbumAccent: boolean;
  themePreset: ThemePreset;
  brandName: string;
  logoDataUrl: string;
}

export const DEFAULT_ACCENT = '#EB0028';
export const DEFAULT_BRAND = 'TORVEL';
export const ZENTOBRIX_BRAND = 'Zento Brix';

export function defaultAppearance(): AppearanceState {
  return {
    mode: 'island',
    opacity: 94,
    accentColor: DEFAULT_ACCENT,
    useAlbumAccent: true,
    themePreset: 'torvel',
    brandName: DEFAULT_BRAND,
    logoDataUrl: '',
  };
}

/** The panel's accent swatches, in order; any other value is a custom colour. */
export const ACCENT_COLORS: ReadonlyArray<{ name: string; value: string }> = [
  { name: 'Red', value: '#EB0028' },
  { name: 'Blue', value: '#3B82F6' },
  { name: 'Green', value: '#22C55E' },
  { name: 'Purple', value: '#A855F7' },
  { name: 'Orange', value: '#F97316' },
  { name: 'Cyan', value: '#06B6D4' },
  { name: 'Pink', value: '#EC4899' },
  { name: 'White', value: '#FFFFFF' },
];

export interface ThemePresetInfo {
  id: ThemePreset;
  label: string;
  swatch: string;
  accent: string;
}

export const THEME_PRESETS: readonly ThemePresetInfo[] = [
  { id: 'torvel', label: 'Theme 1 · TORVEL', swatch: 'linear-gradient(90deg, #EB0028, #FF6B6B)', accent: '#EB0028' },
  {
    id: 'zentobrix',
    label: 'Theme 2 · Zento Brix',
    swatch: 'linear-gradient(90deg, #67E8F9, #A78BFA 55%, #F472B6)',
    accent: '#67E8F9',
  },
];

type LooseGroup = Partial<Record<keyof AppearanceSettingsData, unknown>> | null | undefined;

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

/** Reads the settings' appearance group, filling what is missing or empty by the reading rules. */
export function appearanceFromSettings(group: LooseGroup): AppearanceState {
  const g = group ?? {};
  const mode = text(g.mode);
  const accent = text(g.accent_color);
  const brand = text(g.brand_name);
  return {
    mode: mode ? (mode as PillMode) : 'island',
    opacity: typeof g.opacity === 'number' ? g.opacity : 94,
    accentColor: accent ? accent : DEFAULT_ACCENT,
    useAlbumAccent: typeof g.use_album_accent === 'boolean' ? g.use_album_accent : true,
    themePreset: g.theme_preset === 'zentobrix' ? 'zentobrix' : 'torvel',
    brandName: brand ? brand : DEFAULT_BRAND,
    logoDataUrl: text(g.logo_data_url) ?? '',
  };
}

export function appearanceToSettings(state: AppearanceState): AppearanceSettingsData {
  return {
    mode: state.mode,
    opacity: state.opacity,
    accent_color: state.accentColor,
    use_album_accent: state.useAlbumAccent,
    theme_preset: state.themePreset,
    brand_name: state.brandName,
    logo_data_url: state.logoDataUrl,
  };
}

const kBrandNamesOfPresets = new Set(['torvel', 'zento brix', 'zentobrix', 'zento brix entertainment']);

/** The changes that choosing a preset brings: its accent, the album-accent rule and the preset's brand name. */
export function applyThemePreset(current: AppearanceState, preset: ThemePreset): AppearanceState {
  const next: AppearanceState = {
    ...current,
    themePreset: preset,
    accentColor: preset === 'zentobrix' ? '#67E8F9' : '#EB0028',
  };
  if (preset === 'zentobrix') next.useAlbumAccent = false;
  else if (current.themePreset === 'zentobrix') next.useAlbumAccent = true;
  if (kBrandNamesOfPresets.has(current.brandName.trim().toLowerCase())) {
    next.brandName = preset === 'zentobrix' ? ZENTOBRIX_BRAND : DEFAULT_BRAND;
  }
  return next;
}

export function brandDisplayName(state: Pick<AppearanceState, 'brandName' | 'themePreset'>): string {
  const trimmed = state.brandName.trim();
  if (trimmed) return trimmed;
  return state.themePreset === 'zentobrix' ? ZENTOBRIX_BRAND : DEFAULT_BRAND;
}

/** The first character of each of the first two words, upper-cased. */
export function brandInitials(displayName: string): string {
  return displayName
    .split(/\s+/)
    .filter((word) => word.length > 0)
    .slice(0, 2)
    .map((word) => (Array.from(word)[0] ?? '').toUpperCase())
    .join('');
}

/** "#RRGGBB" and an alpha → "rgba(r, g, b, alpha)". */
export function hexToRgba(hex: string, alpha: number): string {
  const channel = (from: number) => parseInt(hex.slice(from, from + 2), 16);
  return `rgba(${channel(1)}, ${channel(3)}, ${channel(5)}, ${alpha})`;
}

/** The album accent when it is wanted and known, otherwise the chosen accent. */
export function effectiveAccent(state: Pick<AppearanceState, 'useAlbumAccent' | 'accentColor'>, albumAccent: string | null): string {
  return state.useAlbumAccent && albumAccent ? albumAccent : state.accentColor;
}

/** r, g, b of an album colour → "#rrggbb" in lower case. */
export function rgbToHex(color: { r: number; g: number; b: number }): string {
  const two = (value: number) => Math.max(0, Math.min(255, Math.round(value))).toString(16).padStart(2, '0');
  return `#${two(color.r)}${two(color.g)}${two(color.b)}`;
}
