import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FocusTrap, trapFocus } from './focusTrap';

function Page({ empty = false }: { empty?: boolean }) {
  return (
    <>
      <button type="button">Open panel</button>
      <section role="region" aria-label="Panel">
        {!empty && (
          <>
            <button type="button">Settings</button>
            <button type="button" disabled>
              Disabled
            </button>
            <button type="button" aria-hidden="true">
              Decoration
            </button>
            <button type="button" style={{ display: 'none' }}>
              Not displayed
            </button>
            <div hidden>
              <button type="button">Inside hidden</button>
            </div>
            <a>No target</a>
            <input aria-label="Search" />
            <div role="tab" tabIndex={0} aria-label="Timer tab" />
            <div role="tab" tabIndex={-1} aria-label="Media tab" />
            <a href="#help">Help</a>
          </>
        )}
      </section>
    </>
  );
}

const panel = () => screen.getByRole('region', { name: 'Panel' });
const tab = (options: { shiftKey?: boolean } = {}) =>
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', ...options });

describe('FocusTrap', () => {
  it('lists the reachable elements in document order and focuses the first', () => {
    render(<Page />);
    screen.getByRole('button', { name: 'Open panel' }).focus();
    const trap = new FocusTrap(panel());
    const names = trap.getFocusableElements().map((element) => element.getAttribute('aria-label') ?? element.textContent);
    expect(names).toEqual(['Settings', 'Search', 'Timer tab', 'Help']);
    expect(screen.getByRole('button', { name: 'Settings' })).toHaveFocus();
    trap.release();
  });

  it('wraps Tab at the last element and Shift+Tab at the first, and leaves other moves alone', () => {
    render(<Page />);
    const trap = new FocusTrap(panel());
    const settings = screen.getByRole('button', { name: 'Settings' });
    const help = screen.getByRole('link', { name: 'Help' });

    expect(tab({ shiftKey: true })).toBe(false);
    expect(help).toHaveFocus();
    expect(tab()).toBe(false);
    expect(settings).toHaveFocus();

    // In the middle the browser's own Tab movement is kept (the event is not suppressed).
    screen.getByRole('textbox', { name: 'Search' }).focus();
    expect(tab()).toBe(true);
    expect(tab({ shiftKey: true })).toBe(true);
    expect(fireEvent.keyDown(settings, { key: 'ArrowRight' })).toBe(true);
    trap.release();
  });

  it('keeps focus on a panel with nothing focusable and swallows Tab', () => {
    render(<Page empty />);
    const opener = screen.getByRole('button', { name: 'Open panel' });
    opener.focus();
    const release = trapFocus(panel());
    expect(panel()).toHaveFocus();
    expect(tab()).toBe(false);
    expect(tab({ shiftKey: true })).toBe(false);
    expect(panel()).toHaveFocus();
    release();
    expect(opener).toHaveFocus();
  });

  it('gives focus back on release, to restoreFocus when given', () => {
    render(<Page />);
    const opener = screen.getByRole('button', { name: 'Open panel' });
    opener.focus();
    const release = trapFocus(panel());
    expect(opener).not.toHaveFocus();
    release();
    expect(opener).toHaveFocus();

    const search = screen.getByRole('textbox', { name: 'Search' });
    const trap = new FocusTrap(panel(), { restoreFocus: search, initialFocus: false });
    expect(opener).toHaveFocus();
    trap.release();
    expect(search).toHaveFocus();
    // Released traps no longer hold Tab.
    screen.getByRole('link', { name: 'Help' }).focus();
    expect(tab()).toBe(true);
  });

  it('leaves focus where it is when the element to return to has left the document', () => {
    render(<Page />);
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const release = trapFocus(panel());
    opener.remove();
    const search = screen.getByRole('textbox', { name: 'Search' });
    search.focus();
    release();
    expect(search).toHaveFocus();
  });
});
