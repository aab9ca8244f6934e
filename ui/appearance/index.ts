// Appearance, themes and motion.
//
// For the pill shell:
//   const look = useAppearance({ settings: settingsHandle.model, media });
//   The settings model owns the settings file; the editor keeps only a draft and
//   stores the appearance group through the model (AppearanceFile).
//   look.resolved → { mode, themePreset, opacity, logoDataUrl, brandDisplayName,
//     brandInitials, effectiveAccent, tokens: ThemeTokens } (fits PillAppearance);
//   themeCssProperties(look.resolved) → the CSS custom properties for the pill
//     root (--pill-surface-primary, --pill-surface-secondary, --pill-border,
//     --pill-accent, --pill-accent-gradient, --pill-accent-glow, --pill-highlight,
//     --pill-top-radius);
//   look.active / saved / isEditing / isLoaded / albumAccent, and the editing
//     actions startEditing, updateDraft, selectPreset, save, reset, discard
//     (save and reset reject on failure after logging; the caller adds its label).
//   useReducedMotion(settings.motion.reduced_motion_override) → the flag.
// Motion: SPRINGS (snappy, gentle, bouncy and the named others), MOTION_PRESETS
//   (button, icon, card, slot.left/centre/right, badge, durations, panelFade),
//   pillSizeSpring(flag), SYSTEM_PREFERS_REDUCED_MOTION_AT_START.
// Helpers: appIdentityColor(name) → { gradient, accent, accentRgb, solid };
//   hexToRgba, brandDisplayName, brandInitials, effectiveAccent, applyThemePreset,
//   ACCENT_COLORS, THEME_PRESETS, DESIGN_TOKENS.
// releaseCancelledAnimations(): lets the web engine free animations that have ended (main.tsx installs it).
// Importing this module also applies the document-wide style (document.css).

import './document.css';

export {
  ACCENT_COLORS,
  DEFAULT_ACCENT,
  DEFAULT_BRAND,
  THEME_PRESETS,
  ZENTOBRIX_BRAND,
  appearanceFromSettings,
  appearanceToSettings,
  applyThemePreset,
  brandDisplayName,
  brandInitials,
  defaultAppearance,
  effectiveAccent,
  hexToRgba,
  rgbToHex,
  type AppearanceSettingsData,
  type AppearanceState,
  type PillMode,
  type ThemePreset,
  type ThemePresetInfo,
} from './appearanceState';
export {
  DESIGN_TOKENS,
  ZENTOBRIX_ACCENT_GRADIENT,
  ZENTOBRIX_TEXT_GRADIENT,
  computeThemeTokens,
  type ThemeTokens,
} from './themeTokens';
export { resolveAppearance, themeCssProperties, type ResolvedAppearance } from './resolvedAppearance';
export {
  APP_IDENTITY_COLORS,
  appIdentityCacheSize,
  appIdentityColor,
  appIdentityIndex,
  resetAppIdentityCache,
  type AppIdentityColor,
} from './appIdentityColor';
export {
  MOTION_PRESETS,
  PILL_SIZE_REST,
  QUICK_EASE_OUT,
  SPRINGS,
  SYSTEM_PREFERS_REDUCED_MOTION_AT_START,
  createMotionPresets,
  pillSizeSpring,
  reducedMotionFlag,
  type EnterExitPreset,
  type InteractionPreset,
  type MotionPresets,
  type MotionTransition,
  type SlotZone,
  type SpringTransition,
} from './motion';
export {
  AppearanceEditor,
  LEGACY_APPEARANCE_KEY,
  LEGACY_PILL_MODE_KEY,
  type AppearanceFile,
  type AppearanceGroupChange,
} from './appearanceEditor';
export { releaseCancelledAnimations } from './animationRelease';
export { ShadowAnimation, type ShadowAnimationProps } from './ShadowAnimation';
export { AlbumAccentTracker, type AlbumAccentInput } from './albumAccent';
export {
  useAlbumAccent,
  useAppearance,
  useReducedMotion,
  type AppearanceHandle,
  type UseAppearanceOptions,
} from './useAppearance';
