// English and Turkish. English interface texts are the keys: every view writes its texts in English and
// passes them through t, which answers the Turkish text under "tr" (exact match only) and the text itself
// otherwise. Composite texts join looked-up pieces with spaces in English word order; where a looked-up
// text holds "TORVEL", the view puts the brand display name in its place afterwards (withBrand).
//
// Shell wiring (the document's tree, outermost first: crash recorder / error boundary → placement root →
// localiser → pill shell; the recovery screen stays outside the localiser and so stays English):
//   <CrashRecoveryRoot><PlacementRoot><Localizer><AnnouncerProvider><Pill /></AnnouncerProvider></Localizer>
//   </PlacementRoot></CrashRecoveryRoot>
// Inside Pill: const { t, language, locale, preference, setLanguage } = useLocalizer();
//   <PillShell t={t} locale={locale} … />, and every tab view that takes `t` / `language` / `locale`
//   props is handed these; the settings panel's language choice calls setLanguage("system" | "en" | "tr")
//   and names the choices from LANGUAGE_CHOICES (only "System default" is looked up).
// Views may also read the lookup themselves with useT() / useLocalizer(); outside a Localizer they see
// preference "system", language "en", locale "en-US" and a t that returns its argument.

export { Localizer, useLocalizer, useT, type LocalizerProps, type LocalizerValue } from './Localizer';
export {
  FALLBACK_LOCALE,
  LANGUAGE_CHOICES,
  LANGUAGE_STORAGE_KEY,
  dateTimeFormat,
  englishText,
  formatDate,
  formatTime,
  isLanguagePreference,
  languageFor,
  localeFor,
  readLanguagePreference,
  translator,
  withBrand,
  writeLanguagePreference,
  type Language,
  type LanguagePreference,
  type Translate,
} from './localization';
export { LINUX_WORDING, platformWording } from './platformWording';
export { TURKISH_TABLE, TURKISH_VIEW_TEXTS, turkishKeys, turkishText } from './turkishTable';
