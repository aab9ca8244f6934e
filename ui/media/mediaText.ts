// Texts the media views derive from host values. Both are asked for on every
// render of a ticking seek bar or a source chip, so their answers are kept,
// and the memo is emptied when it grows past its limit.

const kTimeMemoLimit = 100;
const kSourceMemoLimit = 50;
const kSourceNameLimit = 18;

const timeMemo = new Map<number, string>();
const sourceMemo = new Map<string, string | undefined>();

/** Minutes without leading zeros, a colon and two digits of seconds: 3 725 000 ms → "62:05". */
export function formatTrackTime(ms: number): string {
  const known = timeMemo.get(ms);
  if (known !== undefined) return known;
  const totalSeconds = Math.floor(ms / 1000);
  const minutes = Math.floor(totalSeconds / 60);
  const seconds = totalSeconds % 60;
  const text = `${minutes}:${String(seconds).padStart(2, '0')}`;
  if (timeMemo.size > kTimeMemoLimit) timeMemo.clear();
  timeMemo.set(ms, text);
  return text;
}

const kKnownSources: ReadonlyArray<[string, string]> = [
  ['youtube', 'YouTube'],
  ['spotify', 'Spotify'],
  ['chrome', 'Chrome'],
  ['firefox', 'Firefox'],
  ['edge', 'Edge'],
  ['vlc', 'VLC'],
];

/** The short name shown for a media application, or undefined for an absent or blank name. */
export function sourceDisplayName(appName: string | null | undefined): string | undefined {
  if (appName === null || appName === undefined || appName.trim() === '') return undefined;
  if (sourceMemo.has(appName)) return sourceMemo.get(appName);
  const lower = appName.toLowerCase();
  let name: string | undefined = kKnownSources.find(([needle]) => lower.includes(needle))?.[1];
  if (name === undefined) {
    name = appName.length > kSourceNameLimit ? `${appName.slice(0, kSourceNameLimit)}…` : appName;
  }
  if (sourceMemo.size > kSourceMemoLimit) sourceMemo.clear();
  sourceMemo.set(appName, name);
  return name;
}
