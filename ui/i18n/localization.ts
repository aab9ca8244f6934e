// The language rules without React: which preference is stored, which locale and language follow from it,
// the lookup, the brand substitution and locale-aware date formatting.
//
// Texts that are never looked up and so read English in both languages: the spoken list-change
// announcements ("3 new notifications"), the productivity backup messages, the collapsed pill's "Done!",
// the crash recovery screen, the language names "English" and "Türkçe", and log messages.

import { readStorage, writeStorage } from '../bridge';
import { turkishText } from './turkishTable';

export type LanguagePreference = 'system' | 'en' | 'tr';
export type Language = 'en' | 'tr';
export type Translate = (text: string) => string;

export const LANGUAGE_STORAGE_KEY = 'torvel_language';
export const FALLBACK_LOCALE = 'en-US';

/** The choices the settings panel offers; only "System default" is looked up, the language names are not. */
export const LANGUAGE_CHOICES: ReadonlyArray<{ preference: LanguagePreference; name: string; lookUp: boolean }> = [
  { preference: 'system', name: 'System default', lookUp: true },
  { preference: 'en', name: 'English', lookUp: false },
  { preference: 'tr', name: 'Türkçe', lookUp: false },
];

export function isLanguagePreference(value: unknown): value is LanguagePreference {
  return value === 'system' || value === 'en' || value === 'tr';
}

/** The stored preference; a missing key, an unknown value or unreadable storage all read as "system". */
export function readLanguagePreference(): LanguagePreference {
  const stored = readStorage(LANGUAGE_STORAGE_KEY);
  return isLanguagePreference(stored) ? stored : 'system';
}

/** Stores the preference; a failed write is ignored, so the choice lasts until the document reloads. */
export function writeLanguagePreference(preference: LanguagePreference): void {
  writeStorage(LANGUAGE_STORAGE_KEY, preference);
}

/**
 * The locale for dates and times. "system" follows the language the web view reports for the user (the
 * first of its list), or "en-US" when it reports none.
 */
export function localeFor(preference: LanguagePreference, webViewLanguages: readonly string[]): string {
  if (preference === 'tr') return 'tr-TR';
  if (preference === 'en') return FALLBACK_LOCALE;
  const reported = webViewLanguages.find((language) => typeof language === 'string' && language.trim() !== '');
  return reported ?? FALLBACK_LOCALE;
}

export function languageFor(locale: string): Language {
  return locale.toLowerCase().startsWith('tr') ? 'tr' : 'en';
}

/** The lookup for a language: the exact English text is the key, and a text without a row is returned as it is. */
export function translator(language: Language): Translate {
  if (language === 'en') return englishText;
  return (text) => turkishText(text) ?? text;
}

export const englishText: Translate = (text) => text;

/**
 * Puts the brand display name where a looked-up text holds the product word. A function replacer keeps
 * "$" sequences in a user's brand name from being read as replacement patterns.
 */
export function withBrand(text: string, brandDisplayName: string): string {
  return text.replace(/TORVEL/g, () => brandDisplayName);
}

/**
 * A formatter for the locale. A locale tag the platform cannot use (the web view may report one) falls back
 * to "en-US" rather than failing the view.
 */
export function dateTimeFormat(locale: string, options?: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  try {
    return new Intl.DateTimeFormat(locale, options);
  } catch {
    return new Intl.DateTimeFormat(FALLBACK_LOCALE, options);
  }
}

export function formatDate(date: Date | number, locale: string, options?: Intl.DateTimeFormatOptions): string {
  return dateTimeFormat(locale, options ?? { weekday: 'short', month: 'short', day: 'numeric' }).format(date);
}

export function formatTime(date: Date | number, locale: string, options?: Intl.DateTimeFormatOptions): string {
  return dateTimeFormat(locale, options ?? { hour: 'numeric', minute: '2-digit' }).format(date);
}
