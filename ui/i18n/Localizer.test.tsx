import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LANGUAGE_STORAGE_KEY, type LanguagePreference } from './localization';
import { Localizer, useLocalizer, useT } from './Localizer';

const TUESDAY_AFTERNOON = new Date(2025, 4, 20, 14, 5);

// Spies on the web view's own objects are put back by hand: restoring all mocks does not reach them.
const spies: Array<{ mockRestore: () => void }> = [];

function reportWebViewLanguages(languages: string[]) {
  spies.push(vi.spyOn(window.navigator, 'languages', 'get').mockReturnValue(languages));
  spies.push(vi.spyOn(window.navigator, 'language', 'get').mockReturnValue(languages[0] ?? ''));
}

/** A view reading the localiser the way tab views do, with a language menu like the settings panel's. */
function Probe() {
  const { t, locale, language, preference, setLanguage, formatDate, formatTime } = useLocalizer();
  return (
    <section aria-label="probe">
      <p>{t('Timer finished')}</p>
      <p>{`${t('Switched to')} ${t('Media')} ${t('tab')}`}</p>
      <p data-testid="date">{formatDate(TUESDAY_AFTERNOON)}</p>
      <p data-testid="time">{formatTime(TUESDAY_AFTERNOON)}</p>
      <p data-testid="state">{`${preference} ${locale} ${language}`}</p>
      {(['system', 'en', 'tr'] as LanguagePreference[]).map((choice) => (
        <button key={choice} type="button" onClick={() => setLanguage(choice)}>
          {choice}
        </button>
      ))}
    </section>
  );
}

function OtherView() {
  const t = useT();
  return <button type="button">{t('Clear all')}</button>;
}

afterEach(() => spies.splice(0).forEach((spy) => spy.mockRestore()));

describe('Localizer', () => {
  it('follows a Turkish web view for "system": Turkish texts, Turkish dates and the document language', () => {
    reportWebViewLanguages(['tr-TR', 'en-US']);
    render(
      <Localizer>
        <Probe />
      </Localizer>,
    );
    expect(screen.getByText('Zamanlayıcı tamamlandı.')).toBeInTheDocument();
    expect(screen.getByText('Geçildi: Medya sekmesi')).toBeInTheDocument();
    expect(screen.getByTestId('date')).toHaveTextContent('20 May Sal');
    expect(screen.getByTestId('time')).toHaveTextContent('14:05');
    expect(screen.getByTestId('state')).toHaveTextContent('system tr-TR tr');
    expect(document.documentElement.lang).toBe('tr-TR');
  });

  it.each([
    ['de', ['tr'], 'system tr tr', 'Zamanlayıcı tamamlandı.'],
    ['en', ['tr-TR'], 'en en-US en', 'Timer finished'],
    ['tr', ['en-US'], 'tr tr-TR tr', 'Zamanlayıcı tamamlandı.'],
    [null, [], 'system en-US en', 'Timer finished'],
  ])('stored %j with web view %j reads as %j', (stored, languages, state, text) => {
    if (stored !== null) window.localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    reportWebViewLanguages(languages);
    render(
      <Localizer>
        <Probe />
      </Localizer>,
    );
    expect(screen.getByTestId('state')).toHaveTextContent(state);
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('changes every view at once, stores the choice and keeps it across a reload', () => {
    reportWebViewLanguages(['en-US']);
    const first = render(
      <Localizer>
        <Probe />
        <OtherView />
      </Localizer>,
    );
    expect(screen.getByRole('button', { name: 'Clear all' })).toBeInTheDocument();
    expect(screen.getByTestId('date')).toHaveTextContent('Tue, May 20');

    fireEvent.click(screen.getByRole('button', { name: 'tr' }));
    expect(screen.getByRole('button', { name: 'Tümünü temizle' })).toBeInTheDocument();
    expect(screen.getByText('Zamanlayıcı tamamlandı.')).toBeInTheDocument();
    expect(screen.getByTestId('date')).toHaveTextContent('20 May Sal');
    expect(document.documentElement.lang).toBe('tr-TR');
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('tr');

    first.unmount();
    render(
      <Localizer>
        <OtherView />
      </Localizer>,
    );
    expect(screen.getByRole('button', { name: 'Tümünü temizle' })).toBeInTheDocument();
  });

  it('keeps the choice for the session when storage refuses the write', () => {
    reportWebViewLanguages(['en-US']);
    spies.push(
      vi.spyOn(window.localStorage, 'setItem').mockImplementation(() => {
        throw new Error('quota');
      }),
    );
    render(
      <Localizer>
        <OtherView />
        <Probe />
      </Localizer>,
    );
    act(() => fireEvent.click(screen.getByRole('button', { name: 'tr' })));
    expect(screen.getByRole('button', { name: 'Tümünü temizle' })).toBeInTheDocument();
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBeNull();
  });

  it('gives views drawn outside it English, "en-US" and the "system" preference', () => {
    reportWebViewLanguages(['tr-TR']);
    render(<Probe />);
    expect(screen.getByText('Timer finished')).toBeInTheDocument();
    expect(screen.getByTestId('state')).toHaveTextContent('system en-US en');
    expect(screen.getByTestId('date')).toHaveTextContent('Tue, May 20');
  });
});
