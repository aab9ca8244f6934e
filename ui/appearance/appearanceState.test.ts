import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  appearanceFromSettings,
  appIdentityCacheSize,
  appIdentityColor,
  appIdentityIndex,
  applyThemePreset,
  brandDisplayName,
  brandInitials,
  computeThemeTokens,
  createMotionPresets,
  defaultAppearance,
  effectiveAccent,
  hexToRgba,
  reducedMotionFlag,
  resetAppIdentityCache,
  SPRINGS,
  type AppearanceState,
} from './index';

afterEach(() => {
  resetAppIdentityCache();
  vi.useRealTimers();
});

describe('reading the appearance group', () => {
  it.each([
    ['missing group', undefined, {}],
    ['empty texts fall back', { mode: '', accent_color: '', brand_name: '' }, {}],
    ['opacity 0 stays 0', { opacity: 0 }, { opacity: 0 }],
    ['preset must match exactly', { theme_preset: 'ZentoBrix' }, { themePreset: 'torvel' }],
    ['zentobrix preset', { theme_preset: 'zentobrix' }, { themePreset: 'zentobrix' }],
    [
      'stored values are kept',
      { mode: 'notch', opacity: 55, accent_color: '#22C55E', use_album_accent: false, brand_name: 'Mine', logo_data_url: 'data:x' },
      { mode: 'notch', opacity: 55, accentColor: '#22C55E', useAlbumAccent: false, brandName: 'Mine', logoDataUrl: 'data:x' },
    ],
  ])('%s', (_name, group, changes) => {
    expect(appearanceFromSettings(group)).toEqual({ ...defaultAppearance(), ...changes });
  });
});

describe('choosing a theme preset', () => {
  const base = defaultAppearance();
  it.each<[string, Partial<AppearanceState>, 'torvel' | 'zentobrix', Partial<AppearanceState>]>([
    ['torvel → zentobrix renames a preset brand with spaces', { brandName: '  TORVEL ' }, 'zentobrix',
      { themePreset: 'zentobrix', accentColor: '#67E8F9', useAlbumAccent: false, brandName: 'Zento Brix' }],
    ['a custom brand stays', { brandName: 'Studio 54' }, 'zentobrix',
      { themePreset: 'zentobrix', accentColor: '#67E8F9', useAlbumAccent: false, brandName: 'Studio 54' }],
    ['zentobrix → torvel turns the album accent on again', { themePreset: 'zentobrix', useAlbumAccent: false, brandName: 'zento brix entertainment' }, 'torvel',
      { themePreset: 'torvel', accentColor: '#EB0028', useAlbumAccent: true, brandName: 'TORVEL' }],
    ['torvel → torvel keeps the album accent as it was', { useAlbumAccent: false, accentColor: '#3B82F6' }, 'torvel',
      { themePreset: 'torvel', accentColor: '#EB0028', useAlbumAccent: false }],
  ])('%s', (_name, start, preset, expected) => {
    const current = { ...base, ...start };
    expect(applyThemePreset(current, preset)).toEqual({ ...current, ...expected });
  });
});

describe('theme tokens', () => {
  it.each([
    ['torvel', 30, 'rgba(20, 20, 22, 0.3)', 'rgba(30, 30, 35, 0.285)', 'rgba(255,255,255,0.12)', '#3B82F6'],
    ['torvel', 100, 'rgba(20, 20, 22, 1)', 'rgba(30, 30, 35, 0.95)', 'rgba(255,255,255,0.12)', '#3B82F6'],
    ['zentobrix', 30, 'rgba(6, 7, 12, 0.3)', 'rgba(14, 10, 22, 0.285)', 'rgba(94, 234, 255, 0.32)',
      'linear-gradient(90deg, #67e8f9 0%, #a78bfa 55%, #f472b6 100%)'],
  ] as const)('%s at opacity %i', (themePreset, opacity, primary, secondary, border, gradient) => {
    expect(computeThemeTokens({ themePreset, opacity }, '#3B82F6')).toEqual({
      surfacePrimary: primary,
      surfaceSecondary: secondary,
      borderColor: border,
      accentGradient: gradient,
    });
  });

  it('uses the album accent only when wanted and known', () => {
    const look = { useAlbumAccent: true, accentColor: '#EB0028' };
    expect(effectiveAccent(look, '#1a2b3c')).toBe('#1a2b3c');
    expect(effectiveAccent(look, null)).toBe('#EB0028');
    expect(effectiveAccent({ ...look, useAlbumAccent: false }, '#1a2b3c')).toBe('#EB0028');
    expect(hexToRgba('#EB0028', 0.35)).toBe('rgba(235, 0, 40, 0.35)');
  });
});

describe('brand', () => {
  it.each([
    ['  Night Owl Studio ', 'torvel', 'Night Owl Studio', 'NO'],
    ['   ', 'zentobrix', 'Zento Brix', 'ZB'],
    ['', 'torvel', 'TORVEL', 'T'],
    ['ärger   über', 'torvel', 'ärger   über', 'ÄÜ'],
  ] as const)('%j in %s shows %j with initials %j', (brandName, themePreset, shown, initials) => {
    const name = brandDisplayName({ brandName, themePreset });
    expect(name).toBe(shown);
    expect(brandInitials(name)).toBe(initials);
  });
});

describe('appIdentityColor', () => {
  it.each([
    ['', 0],
    ['a', 1],
    ['ab', 3],
    ['Slack', 2],
    ['Firefox', 3],
    ['Spotify', 0],
    ['Microsoft Teams', 0],
    ['Visual Studio Code', 1],
    ['Çalışma 🎵', 5],
  ])('%j lands on row %i', (name, index) => {
    expect(appIdentityIndex(name)).toBe(index);
  });

  it('gives the same row after the cache was emptied, and empties only a cache above 100 names', () => {
    vi.useFakeTimers();
    const first = appIdentityColor('Thunderbird');
    expect(first).toEqual({
      gradient: 'linear-gradient(to bottom right, rgba(236, 72, 153, 0.4), rgba(219, 39, 119, 0.3))',
      accent: '#ec4899',
      accentRgb: '236, 72, 153',
      solid: 'rgb(236, 72, 153)',
    });
    for (let i = 0; i < 99; i += 1) appIdentityColor(`app ${i}`);
    vi.advanceTimersByTime(60000);
    expect(appIdentityCacheSize()).toBe(100);
    appIdentityColor('one more');
    vi.advanceTimersByTime(59999);
    expect(appIdentityCacheSize()).toBe(101);
    vi.advanceTimersByTime(1);
    expect(appIdentityCacheSize()).toBe(0);
    expect(appIdentityColor('Thunderbird')).toEqual(first);
  });
});

describe('motion', () => {
  it('keeps the named springs and shapes the presets by the system preference at start', () => {
    expect([SPRINGS.snappy, SPRINGS.gentle, SPRINGS.bouncy]).toEqual([
      { type: 'spring', stiffness: 300, damping: 28, mass: 0.8 },
      { type: 'spring', stiffness: 180, damping: 22, mass: 1.2 },
      { type: 'spring', stiffness: 260, damping: 18, mass: 1 },
    ]);
    const full = createMotionPresets(false);
    const reduced = createMotionPresets(true);
    expect(full.card).toEqual({ whileHover: { scale: 1.02 }, whileTap: { scale: 0.98 }, transition: SPRINGS.gentle });
    expect(full.slot.left.initial).toEqual({ opacity: 0, x: -10 });
    expect(reduced.button.whileHover).toBeUndefined();
    expect(reduced.slot.centre).toEqual({
      initial: { opacity: 0 },
      animate: { opacity: 1 },
      exit: { opacity: 0 },
      transition: { duration: 0.1, ease: 'easeOut' },
    });
    expect([full.panelFade(true), full.panelFade(false), reduced.panelFade(false)]).toEqual([0.08, 0.15, 0.05]);
    expect([full.durations.short, reduced.durations.short, full.durations.medium, reduced.durations.medium]).toEqual([
      0.15, 0.05, 0.25, 0.1,
    ]);
  });

  it.each([
    ['on', false, true],
    ['off', true, false],
    ['system', true, true],
    ['anything', false, false],
  ])('override %j with system %s gives %s', (override, system, flag) => {
    expect(reducedMotionFlag(override, system)).toBe(flag);
  });
});
