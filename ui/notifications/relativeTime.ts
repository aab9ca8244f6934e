import type { Language } from '../i18n';

const kMinuteMs = 60000;
const kHourMs = 3600000;
const kDayMs = 86400000;

/**
 * How long ago a notification arrived: "just now" under a minute, then whole minutes and hours ("3m ago",
 * "3 dk önce"), and past a day the date alone in the locale's default date style.
 */
export function relativeTime(
  timestamp: number,
  now: number,
  language: Language,
  locale: string,
  t: (text: string) => string,
): string {
  const elapsed = now - timestamp;
  if (elapsed < kMinuteMs) return t('just now');
  if (elapsed < kHourMs) {
    const minutes = Math.floor(elapsed / kMinuteMs);
    return language === 'tr' ? `${minutes} dk önce` : `${minutes}m ago`;
  }
  if (elapsed < kDayMs) {
    const hours = Math.floor(elapsed / kHourMs);
    return language === 'tr' ? `${hours} sa önce` : `${hours}h ago`;
  }
  try {
    return new Intl.DateTimeFormat(locale).format(new Date(timestamp));
  } catch {
    return new Intl.DateTimeFormat('en-US').format(new Date(timestamp));
  }
}
