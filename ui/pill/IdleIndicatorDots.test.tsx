import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { IdleIndicatorDots } from './IdleIndicatorDots';
import type { ContentState } from './pillStateMachine';

const state = (type: ContentState['type'], priority: number): ContentState => ({ id: type, type, priority, timestamp: 0 });

describe('IdleIndicatorDots', () => {
  it('rings only the timer alert dot, from a shadow root of its own', () => {
    render(
      <IdleIndicatorDots
        states={[state('timer_alert', 40), state('notification', 20), state('timer_running', 10)]}
        t={(text) => text}
      />,
    );
    const alert = screen.getByRole('img', { name: 'Timer finished' });
    const ring = alert.querySelector('.pill-dot__ring');
    expect(ring?.shadowRoot?.querySelector('.ring')).not.toBeNull();
    expect(ring?.shadowRoot?.querySelector('style')?.textContent).toContain('@keyframes pill-dot-ring');
    expect(screen.getByRole('img', { name: 'Notification pending' }).children).toHaveLength(0);
    expect(screen.getByRole('img', { name: 'Timer running' }).children).toHaveLength(0);
  });
});
