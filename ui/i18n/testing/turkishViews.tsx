// Drawing views the way the shell will: inside the localiser, with Turkish chosen. Animations are skipped so
// that entering and leaving views settle at once under fake timers.

import { render } from '@testing-library/react';
import { MotionGlobalConfig } from 'motion/react';
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { LANGUAGE_STORAGE_KEY } from '../localization';
import { Localizer } from '../Localizer';

export const FIXTURE_NOW = new Date(2025, 4, 20, 9, 0).getTime();

/** Call at the top of a test file: fake timers at FIXTURE_NOW, Turkish stored, animations skipped. */
export function useTurkishViews(): void {
  beforeAll(() => {
    MotionGlobalConfig.skipAnimations = true;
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
