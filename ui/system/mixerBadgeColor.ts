// The mixer badge's fill, chosen from eight colours by a hash of the app name
// so an application keeps its colour from one poll to the next.

export const MIXER_BADGE_COLORS: ReadonlyArray<readonly [number, number, number]> = [
  [59, 130, 246], // blue
  [34, 197, 94], // green
  [168, 85, 247], // purple
  [236, 72, 153], // pink
  [249, 115, 22], // orange
  [6, 182, 212], // cyan
  [239, 68, 68], // red
  [234, 179, 8], // yellow
];

/** h starts at 0; per UTF-16 code unit c: h = c + (int32(h) << 5, wrapped to int32) − h, h itself unwrapped. */
export function mixerBadgeHash(appName: string): number {
  let hash = 0;
  for (let index = 0; index < appName.length; index += 1) {
    // `| 0` wraps to a signed 32-bit integer and `<<` wraps its result again.
    const shifted = (hash | 0) << 5;
    hash = appName.charCodeAt(index) + shifted - hash;
  }
  return hash;
}

export function mixerBadgeColor(appName: string): string {
  const [r, g, b] = MIXER_BADGE_COLORS[Math.abs(mixerBadgeHash(appName)) % MIXER_BADGE_COLORS.length];
  return `rgb(${r}, ${g}, ${b})`;
}
