import { hexToRgba } from '../appearance';

/**
 * The accent at an alpha, for glows and soft fills. The accent comes from the settings file as stored text,
 * so anything that is not a six-digit hex colour falls back to white instead of an invalid colour.
 */
export function accentWithAlpha(accent: string, alpha: number): string {
  return /^#[0-9a-fA-F]{6}$/.test(accent) ? hexToRgba(accent, alpha) : `rgba(255, 255, 255, ${alpha})`;
}
