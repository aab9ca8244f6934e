import type { CSSProperties } from 'react';
import { type AppearanceState, type PillMode, type ThemePreset, brandDisplayName, brandInitials, effectiveAccent, hexToRgba } from './appearanceState';
import { type ThemeTokens, computeThemeTokens } from './themeTokens';

/** Everything a view needs to draw the active look, already worked out. */
export interface ResolvedAppearance {
  mode: PillMode;
  themePreset: ThemePreset;
  opacity: number;
  logoDataUrl: string;
  brandDisplayName: string;
  brandInitials: string;
  effectiveAccent: string;
  tokens: ThemeTokens;
}

export function resolveAppearance(active: AppearanceState, albumAccent: string | null): ResolvedAppearance {
  const accent = effectiveAccent(active, albumAccent);
  const displayName = brandDisplayName(active);
  return {
    mode: active.mode === 'notch' ? 'notch' : 'island',
    themePreset: active.themePreset,
    opacity: active.opacity,
    logoDataUrl: active.logoDataUrl,
    brandDisplayName: displayName,
    brandInitials: brandInitials(displayName),
    effectiveAccent: accent,
    tokens: computeThemeTokens(active, accent),
  };
}

const kNeutralHighlight = 'linear-gradient(90deg, transparent, rgba(255,255,255,0.15) 50%, transparent)';

/**
 * The theme as CSS custom properties for the pill root, so that stylesheets
 * follow a draft live without inline colours in every view.
 */
export function themeCssProperties(look: ResolvedAppearance): CSSProperties {
  const accentIsColour = /^#[0-9a-fA-F]{6}$/.test(look.effectiveAccent);
  return {
    '--pill-surface-primary': look.tokens.surfacePrimary,
    '--pill-surface-secondary': look.tokens.surfaceSecondary,
    '--pill-border': look.tokens.borderColor,
    '--pill-accent': look.effectiveAccent,
    '--pill-accent-gradient': look.tokens.accentGradient,
    '--pill-accent-glow': accentIsColour ? hexToRgba(look.effectiveAccent, 0.35) : look.effectiveAccent,
    '--pill-highlight': look.themePreset === 'zentobrix' ? look.tokens.accentGradient : kNeutralHighlight,
    '--pill-top-radius': look.mode === 'notch' ? '0px' : 'var(--pill-radius)',
  } as CSSProperties;
}
