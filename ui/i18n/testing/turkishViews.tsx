// Drawing views the way the shell will: inside the localiser, with Turkish chosen. Animations are skipped so
// that entering and leaving views settle at once under fake timers.

import { render } from '@testing-library/react';
import { MotionGlobalConfig } from 'motion/react';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { LANGUAGE_STORAGE_KEY } from '../localization';
import { Localizer } from '../Localizer';
import { preloadTabViews } from '../../pill/wiring/tabViews';

export const FIXTURE_NOW = new Date(2025, 4, 20, 9, 0).getTime();

/** Call at the top of a test file: fake timers at FIXTURE_NOW, Turkish stored, animations skipped. */
export function useTurkishViews(): void {
  beforeAll(async () => {
    MotionGlobalConfig.skipAnimations = true;
    // The tabs' code is in place, as in the application some time after start.
    await preloadTabViews();
  });
  afterAll(() => {
    MotionGlobalConfig.skipAnimations = false;
  });
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(FIXTURE_NOW);
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, 'tr');
  });
  afterEach(() => vi.useRealTimers());
}

export function renderInTurkish(view: ReactNode) {
  return render(<Localizer>{view}</Localizer>);
}
