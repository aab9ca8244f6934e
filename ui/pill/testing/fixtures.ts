import type { PillAppearance, PillSettings } from '../pillTypes';

export function pillSettings(overrides: {
  visibility_mode?: string;
  visible_tabs?: PillSettings['layout']['visible_tabs'];
  idle_indicators?: Partial<PillSettings['layout']['idle_indicators']>;
  reduced_motion_override?: string;
  clock?: Partial<PillSettings['clock']>;
} = {}): PillSettings {
  return {
    behavior: { visibility_mode: overrides.visibility_mode ?? 'auto' },
    clock: { use_24_hour: true, show_seconds: true, show_date: true, show_expanded_clock: true, ...overrides.clock },
    layout: {
      visible_tabs: overrides.visible_tabs ?? {
        timer: true,
        media: true,
        notifications: true,
        settings: true,
        productivity: true,
        prism: true,
      },
      idle_indicators: { media: true, battery: true, notifications: true, ...overrides.idle_indicators },
    },
    motion: { reduced_motion_override: overrides.reduced_motion_override ?? 'off' },
  };
}

export function pillAppearance(overrides: Partial<PillAppearance> = {}): PillAppearance {
  return {
    mode: 'island',
    themePreset: 'torvel',
    logoDataUrl: '',
    brandDisplayName: 'TORVEL',
    brandInitials: 'T',
    effectiveAccent: '#EB0028',
    tokens: {
      surfacePrimary: 'rgba(20, 20, 22, 0.94)',
      surfaceSecondary: 'rgba(30, 30, 35, 0.893)',
      borderColor: 'rgba(255,255,255,0.12)',
      accentGradient: '#EB0028',
    },
    ...overrides,
  };
}
