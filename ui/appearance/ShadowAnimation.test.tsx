import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ShadowAnimation } from './ShadowAnimation';

describe('ShadowAnimation', () => {
  it('draws its parts in a shadow root of their own, shows its children through a slot, and keeps their events in', () => {
    const heard = vi.fn();
    document.addEventListener('animationiteration', heard, true);
    document.addEventListener('animationstart', heard, true);
    try {
      const sheet = '.pulse { animation: p 1s infinite; } @keyframes p { to { opacity: 0; } }';
      const { container, rerender } = render(
        <ShadowAnimation className="box" sheet={sheet} parts={['under', 'pulse']} childrenIn="pulse">
          Done!
        </ShadowAnimation>,
      );
      const box = container.querySelector('.box') as HTMLElement;
      const root = box.shadowRoot!;
      expect(root.querySelector('style')?.textContent).toBe(sheet);
      expect([...root.querySelectorAll('span')].map((part) => part.className)).toEqual(['under', 'pulse']);
      expect(root.querySelector('.pulse > slot')).not.toBeNull();
      expect(root.querySelector('.under > slot')).toBeNull();
      expect(box.textContent).toBe('Done!');

      // A new state changes the box's classes; its parts stay as they were, drawn once.
      rerender(
        <ShadowAnimation className="box box--on" sheet={sheet} parts={['under', 'pulse']} childrenIn="pulse">
          Done!
        </ShadowAnimation>,
      );
      expect(box.className).toBe('box box--on');
      expect(root.querySelectorAll('span')).toHaveLength(2);
      expect(root.querySelectorAll('style')).toHaveLength(1);

      const pulse = root.querySelector('.pulse')!;
      pulse.dispatchEvent(new Event('animationstart', { bubbles: true }));
      pulse.dispatchEvent(new Event('animationiteration', { bubbles: true }));
      expect(heard).not.toHaveBeenCalled();
    } finally {
      document.removeEventListener('animationiteration', heard, true);
      document.removeEventListener('animationstart', heard, true);
    }
  });
});
