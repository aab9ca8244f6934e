export type ActivityLevel = 'high' | 'medium' | 'low' | 'idle';

export interface SchedulerConfig {
  baseInterval: number;
  activeInterval: number;
  idleThreshold: number;
  deepSleepInterval: number;
  deepSleepThreshold: number;
}

export const kDefaultSchedulerConfig: SchedulerConfig = {
  baseInterval: 5000,
  activeInterval: 1000,
  idleThreshold: 30000,
  deepSleepInterval: 60000,
  deepSleepThreshold: 300000,
};

// One unit of activity fades after this long, so a burst of clicks only keeps
// the level up while it lasts.
const kActivityDecayMs = 5000;

function levelForCount(count: number): ActivityLevel {
  if (count > 10) return 'high';
  if (count > 5) return 'medium';
  if (count > 2) return 'low';
  return 'idle';
}

type Timer = ReturnType<typeof setTimeout>;

/**
 * Picks a polling interval from recent user activity: quick while the user
 * works with a feature, slower when idle, and very slow after a long quiet time.
 */
export class AdaptivePollingScheduler {
  readonly config: SchedulerConfig;
  private m_level: ActivityLevel = 'idle';
  private m_deepSleep = false;
  private m_count = 0;
  private m_lastActivity = 0;
  private m_idleTimer: Timer | null = null;
  private m_deepSleepTimer: Timer | null = null;
  private m_decayTimer: Timer | null = null;
  private m_listeners = new Set<() => void>();

  constructor(config: Partial<SchedulerConfig> = {}, onChange?: () => void) {
    this.config = { ...kDefaultSchedulerConfig, ...config };
    if (onChange) this.m_listeners.add(onChange);
  }

  get activityLevel(): ActivityLevel {
    return this.m_level;
  }

  get isDeepSleep(): boolean {
    return this.m_deepSleep;
  }

  get activityCount(): number {
    return this.m_count;
  }

  get lastActivity(): number {
    return this.m_lastActivity;
  }

  /** Notified whenever the level or the deep-sleep flag changes. */
  subscribe(listener: () => void): () => void {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  }

  getCurrentInterval(): number {
    const { baseInterval, activeInterval, deepSleepInterval } = this.config;
    if (this.m_deepSleep) return deepSleepInterval;
    switch (this.m_level) {
      case 'high':
        return activeInterval;
      case 'medium':
        return baseInterval;
      case 'low':
        return 2 * baseInterval;
      case 'idle':
        return 3 * baseInterval;
    }
  }

  triggerActivity(): void {
    this.m_lastActivity = Date.now();
    this.m_count += 1;
    this.clearTimer('m_idleTimer');
    // Activity always wakes the scheduler, also when deep sleep has already
    // begun (its timer has fired), not only while that timer is pending.
    this.clearTimer('m_deepSleepTimer');
    this.apply(levelForCount(this.m_count), false);

    this.clearTimer('m_decayTimer');
    this.m_decayTimer = setTimeout(() => {
      this.m_decayTimer = null;
      this.m_count = Math.max(0, this.m_count - 1);
    }, kActivityDecayMs);
    this.m_idleTimer = setTimeout(() => {
      this.m_idleTimer = null;
      this.m_count = 0;
      this.apply('idle', this.m_deepSleep);
    }, this.config.idleThreshold);
    this.m_deepSleepTimer = setTimeout(() => {
      this.m_deepSleepTimer = null;
      this.apply('idle', true);
    }, this.config.deepSleepThreshold);
  }

  /** Called when the document becomes visible again. */
  resetIdleTimer(): void {
    this.clearTimer('m_idleTimer');
    this.clearTimer('m_deepSleepTimer');
    this.m_lastActivity = Date.now();
    this.apply('medium', false);
  }

  dispose(): void {
    this.clearTimer('m_idleTimer');
    this.clearTimer('m_deepSleepTimer');
    this.clearTimer('m_decayTimer');
    this.m_listeners.clear();
  }

  private apply(level: ActivityLevel, deepSleep: boolean): void {
    if (level === this.m_level && deepSleep === this.m_deepSleep) return;
    this.m_level = level;
    this.m_deepSleep = deepSleep;
    for (const listener of [...this.m_listeners]) listener();
  }

  private clearTimer(name: 'm_idleTimer' | 'm_deepSleepTimer' | 'm_decayTimer'): void {
    const timer = this[name];
    if (timer !== null) clearTimeout(timer);
    this[name] = null;
  }
}
