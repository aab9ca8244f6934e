import type { PrismContextInputs } from './prismTypes';

/** Context inputs as the shell gives them on a quiet desktop; tests override what they need. */
export function quietInputs(overrides: Partial<PrismContextInputs> = {}): PrismContextInputs {
  return {
    timer: { isActive: false, isPaused: false, isComplete: false, label: '', totalSeconds: 0, remainingSeconds: 0 },
    media: null,
    volume: { level: 50, isMuted: false },
    brightness: { level: 100, isSupported: false },
    notifications: [],
    audioSessions: [],
    autoStartEnabled: false,
    battery: { percent: 100, isCharging: false, isBatterySaver: false, hasBattery: false },
    productivity: { taskCount: 0, completedTaskCount: 0, noteCount: 0, upcomingEventCount: 0 },
    includeActiveApp: false,
    activeApp: null,
    ...overrides,
  };
}
