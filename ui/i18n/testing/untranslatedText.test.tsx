import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { expectNoUntranslatedText, findUntranslatedText } from './untranslatedText';

describe('the forgotten-lookup check', () => {
  it('reports English texts, names and sentences with a Turkish row, and passes Turkish and neutral ones', () => {
    const { container } = render(
      <div>
        <button type="button">Clear all</button>
        <button type="button" aria-label="Dismiss notification">
          ×
        </button>
        <input placeholder="Ask Prism..." aria-label="Sor" />
        <p>Pause timer now</p>
        <p>
          Zamanlayıcı <span>Timer</span>
        </p>
        <p>Tümünü temizle</p>
        <p>English</p>
        <p>Prism AI</p>
        <p>Rapor · 09:00</p>
      </div>,
    );
    expect(findUntranslatedText(container)).toEqual([
      { text: 'Clear all', where: 'text' },
      { text: 'Pause timer now', where: 'text' },
      { text: 'Timer', where: 'text' },
      { text: 'Dismiss notification', where: 'aria-label' },
      { text: 'Ask Prism...', where: 'placeholder' },
    ]);
    expect(() => expectNoUntranslatedText(container)).toThrow();
  });
});
