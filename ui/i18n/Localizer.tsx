import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { userLanguages } from '../bridge';
import {
  FALLBACK_LOCALE,
  englishText,
  formatDate,
  formatTime,
  isLanguagePreference,
  languageFor,
  localeFor,
  readLanguagePreference,
  translator,
  writeLanguagePreference,
  type Language,
  type LanguagePreference,
  type Translate,
} from './localization';

export interface LocalizerValue {
  preference: LanguagePreference;
  locale: string;
  language: Language;
  setLanguage: (preference: LanguagePreference) => void;
  t: Translate;
  /** A date in the current locale (weekday, month and day unless other fields are asked for). */
  formatDate: (date: Date | number, options?: Intl.DateTimeFormatOptions) => string;
  /** A time of day in the current locale (hour and minute unless other fields are asked for). */
  formatTime: (date: Date | number, options?: Intl.DateTimeFormatOptions) => string;
}

// What a view sees when it is drawn outside the localiser (the recovery screen, a view in a test).
const kOutside: LocalizerValue = {
  preference: 'system',
  locale: FALLBACK_LOCALE,
  language: 'en',
  setLanguage: () => undefined,
  t: englishText,
  formatDate: (date, options) => formatDate(date, FALLBACK_LOCALE, options),
  formatTime: (date, options) => formatTime(date, FALLBACK_LOCALE, options),
};

const LocalizerContext = createContext<LocalizerValue>(kOutside);

export interface LocalizerProps {
  children?: ReactNode;
}

/**
 * Holds the language preference for everything inside it, so that one change re-renders every view with
 * the new language and locale, and keeps the document's language attribute on the locale.
 */
export function Localizer({ children }: LocalizerProps) {
  const [preference, setPreference] = useState<LanguagePreference>(readLanguagePreference);
  const locale = useMemo(() => localeFor(preference, userLanguages()), [preference]);
  const language = languageFor(locale);

  useLayoutEffect(() => {
    document.documentElement.lang = locale;
  }, [locale]);

  const setLanguage = useCallback((next: LanguagePreference) => {
    const chosen = isLanguagePreference(next) ? next : 'system';
    setPreference(chosen);
    writeLanguagePreference(chosen);
  }, []);

  const value = useMemo<LocalizerValue>(
    () => ({
      preference,
      locale,
      language,
      setLanguage,
      t: translator(language),
      formatDate: (date, options) => formatDate(date, locale, options),
      formatTime: (date, options) => formatTime(date, locale, options),
    }),
    [preference, locale, language, setLanguage],
  );

  return <LocalizerContext.Provider value={value}>{children}</LocalizerContext.Provider>;
}

export function useLocalizer(): LocalizerValue {
  return useContext(LocalizerContext);
}

/** The lookup alone, for views that only need texts. */
export function useT(): Translate {
  return useContext(LocalizerContext).t;
}
