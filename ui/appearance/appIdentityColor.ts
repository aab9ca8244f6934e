// A stable colour per application name, for notification views: the same
// name always lands on the same row of six.

export interface AppIdentityColor {
  /** Background gradient toward the bottom right. */
  gradient: string;
  /** "#rrggbb". */
  accent: string;
  /** "r, g, b", for building translucent variants. */
  accentRgb: string;
  /** "rgb(r, g, b)". */
  solid: string;
}

function row(from: [number, number, number], to: [number, number, number], accent: string): AppIdentityColor {
  const rgb = from.join(', ');
  return {
    gradient: `linear-gradient(to bottom right, rgba(${rgb}, 0.4), rgba(${to.join(', ')}, 0.3))`,
    accent,
    accentRgb: rgb,
    solid: `rgb(${rgb})`,
  };
}

export const APP_IDENTITY_COLORS: readonly AppIdentityColor[] = [
  row([59, 130, 246], [37, 99, 235], '#3b82f6'),
  row([34, 197, 94], [22, 163, 74], '#22c55e'),
  row([168, 85, 247], [147, 51, 234], '#a855f7'),
  row([236, 72, 153], [219, 39, 119], '#ec4899'),
  row([249, 115, 22], [234, 88, 12], '#f97316'),
  row([6, 182, 212], [8, 145, 178], '#06b6d4'),
];

// Past this magnitude a plain number could no longer hold the next step exactly.
const kExactLimit = 2 ** 52;
const kInt64Bits = 64;

/** The row index of a name: h = c + (h as i32 << 5 as i32) − h over its UTF-16 units, then |h| mod 6. */
export function appIdentityIndex(name: string): number {
  let h = 0;
  let i = 0;
  for (; i < name.length && Math.abs(h) < kExactLimit; i += 1) {
    const shifted = (h | 0) << 5;
    h = name.charCodeAt(i) + shifted - h;
  }
  if (i === name.length) return Math.abs(h) % 6;
  // Very long names continue in 64-bit integer arithmetic.
  let big = BigInt(h);
  for (; i < name.length; i += 1) {
    const shifted = BigInt(Number(BigInt.asIntN(32, big)) << 5);
    big = BigInt.asIntN(kInt64Bits, BigInt(name.charCodeAt(i)) + shifted - big);
  }
  const magnitude = big < 0n ? -big : big;
  return Number(magnitude % 6n);
}

const kCacheSweepMs = 60000;
const kCacheLimit = 100;
const cache = new Map<string, number>();
let sweeper: ReturnType<typeof setInterval> | null = null;

function startSweeper(): void {
  if (sweeper !== null) return;
  // Every minute a cache that grew past its limit is emptied.
  sweeper = setInterval(() => {
    if (cache.size > kCacheLimit) cache.clear();
  }, kCacheSweepMs);
}

export function appIdentityColor(name: string): AppIdentityColor {
  let index = cache.get(name);
  if (index === undefined) {
    index = appIdentityIndex(name);
    cache.set(name, index);
    startSweeper();
  }
  return APP_IDENTITY_COLORS[index];
}

/** How many names the cache holds now. */
export function appIdentityCacheSize(): number {
  return cache.size;
}

/** Stops the sweeper and empties the cache (tests and teardown). */
export function resetAppIdentityCache(): void {
  if (sweeper !== null) clearInterval(sweeper);
  sweeper = null;
  cache.clear();
}
