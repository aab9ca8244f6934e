import { describe, expect, it, vi } from 'vitest';
import {
  LANGUAGE_STORAGE_KEY,
  languageFor,
  localeFor,
  readLanguagePreference,
  translator,
  withBrand,
  type LanguagePreference,
} from './localization';

describe('t', () => {
  const tr = translator('tr');
  const en = translator('en');

  it.each([
    ['Timer', 'Zamanlayıcı'],
    ['Timer finished', 'Zamanlayıcı tamamlandı.'],
    ['Timer finished.', 'Zamanlayıcı tamamlandı.'],
    ['Switch pill style to', 'Ada stilini şuna geçir:'],
    ['English', 'English'],
    // Lookups are exact: case, spacing and punctuation must match a key.
    ['timer', 'timer'],
    ['Timer ', 'Timer '],
    ['Timer  module', 'Timer  module'],
    ['Timer finished!', 'Timer finished!'],
    ['A text no view has', 'A text no view has'],
    // Names of built-in object members are not rows.
    ['constructor', 'constructor'],
    ['toString', 'toString'],
  ])('under "tr" reads %j as %j', (english, expected) => {
    expect(tr(english)).toBe(expected);
  });

  it('answers the text itself under "en"', () => {
    expect(['Timer', 'Notifs', 'Switched to'].map(en)).toEqual(['Timer', 'Notifs', 'Switched to']);
  });

  it('builds Turkish sentences from pieces joined in English order', () => {
    const sentence = (t: (text: string) => string) => [t('Switched to'), t('Media'), t('tab')].join(' ');
    expect(sentence(tr)).toBe('Geçildi: Medya sekmesi');
    expect(sentence(en)).toBe('Switched to Media tab');
    expect(`${tr('Now playing:')} Song ${tr('by')} ${tr('Unknown Artist')}`).toBe('Şimdi çalıyor: Song - Bilinmeyen Sanatçı');
  });

  it('puts the brand name in place of the product word after the lookup, taking the name literally', () => {
    expect(withBrand(tr('TORVEL modules'), 'Aurora')).toBe('Aurora modülleri');
    expect(withBrand(tr("Launch TORVEL when you log in"), "$& $' $1")).toBe("Oturum açtığınızda $& $' $1'ı başlat");
  });
});

describe('stored preference', () => {
  it.each([
    [null, 'system'],
    ['en', 'en'],
    ['tr', 'tr'],
    ['system', 'system'],
    ['de', 'system'],
    ['TR', 'system'],
    ['', 'system'],
  ])('stored %j reads as %j', (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    expect(readLanguagePreference()).toBe(expected);
  });

  it('reads "system" when storage cannot be read', () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, 'tr');
    const refuse = vi.spyOn(window.localStorage, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    try {
      expect(readLanguagePreference()).toBe('system');
    } finally {
      refuse.mockRestore();
    }
  });
});

describe('locale and language', () => {
  it.each<[LanguagePreference, string[], string, string]>([
    ['system', ['tr'], 'tr', 'tr'],
    ['system', ['tr-TR', 'en-US'], 'tr-TR', 'tr'],
    ['system', ['TR-tr'], 'TR-tr', 'tr'],
    ['system', ['en-GB'], 'en-GB', 'en'],
    ['system', ['de-DE'], 'de-DE', 'en'],
    ['system', [], 'en-US', 'en'],
    ['system', [''], 'en-US', 'en'],
    ['en', ['tr-TR'], 'en-US', 'en'],
    ['tr', ['en-US'], 'tr-TR', 'tr'],
  ])('preference %j with web view languages %j gives locale %j and language %j', (preference, reported, locale, language) => {
    expect(localeFor(preference, reported)).toBe(locale);
    expect(languageFor(localeFor(preference, reported))).toBe(language);
  });
});
