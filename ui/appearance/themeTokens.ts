import type { AppearanceState } from './appearanceState';

export interface ThemeTokens {
  surfacePrimary: string;
  surfaceSecondary: string;
  borderColor: string;
  accentGradient: string;
}

export const ZENTOBRIX_ACCENT_GRADIENT = 'linear-gradient(90deg, #67e8f9 0%, #a78bfa 55%, #f472b6 100%)';
/** Brand name drawn through its glyphs in the "zentobrix" theme when there is no logo. */
export const ZENTOBRIX_TEXT_GRADIENT =
  'linear-gradient(90deg, rgb(103, 232, 249), rgb(167, 139, 250), rgb(232, 121, 249))';

/** The pill's colours for the active appearance and the effective accent. */
export function computeThemeTokens(
  appearance: Pick<AppearanceState, 'themePreset' | 'opacity'>,
  accent: string,
): ThemeTokens {
  const o = appearance.opacity / 100;
  const secondary = Math.min(1, o * 0.95);
  if (appearance.themePreset === 'zentobrix') {
    return {
      surfacePrimary: `rgba(6, 7, 12, ${o})`,
      surfaceSecondary: `rgba(14, 10, 22, ${secondary})`,
      borderColor: 'rgba(94, 234, 255, 0.32)',
      accentGradient: ZENTOBRIX_ACCENT_GRADIENT,
    };
  }
  return {
    surfacePrimary: `rgba(20, 20, 22, ${o})`,
    surfaceSecondary: `rgba(30, 30, 35, ${secondary})`,
    borderColor: 'rgba(255,255,255,0.12)',
    accentGradient: accent,
  };
}

/** Sizes and colours shared by the pill's views (also set as CSS custom properties in document.css). */
export const DESIGN_TOKENS = {
  text: {
    base: { fontSize: 12, lineHeight: 1.4, letterSpacing: '0.01em' },
    medium: { fontSize: 13, lineHeight: 1.4, letterSpacing: '0.02em' },
    small: { fontSize: 11, lineHeight: 1.3, letterSpacing: '0.01em' },
    extraSmall: { fontSize: 10, lineHeight: 1.2, letterSpacing: '0.01em' },
  },
  gap: { extraSmall: 2, medium: 8 },
  radius: { medium: 12 },
  hairline: 'rgba(255, 255, 255, 0.08)',
  mutedFill: 'rgba(255, 255, 255, 0.1)',
  mutedText: 'rgba(255, 255, 255, 0.8)',
  warning: 'rgb(245, 158, 11)',
  warningFill: 'rgba(245, 158, 11, 0.2)',
} as const;
