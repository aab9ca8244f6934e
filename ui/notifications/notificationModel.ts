import {
  AdaptivePollingScheduler,
  FeatureHealthTracker,
  VisibilityPollLoop,
  getCapabilities,
  hostApi,
  subscribeHostEvent,
  type HostEventSubscription,
  type NotificationInfo,
  type SchedulerConfig,
} from '../bridge';
import { forgetHistory, loadHistory, mergeHistory, notificationKey, saveHistory } from './notificationHistory';
import { toNotificationRecord, type NotificationPhase, type NotificationRecord } from './notificationTypes';

export interface NotificationState {
  /** The host's current notifications. */
  live: readonly NotificationRecord[];
  /** Everything seen, newest first, at most 200. */
  history: readonly NotificationRecord[];
  hasAccess: boolean;
  /** Until the first fetch finishes. */
  isLoading: boolean;
  /** The notification being announced. */
  latest: NotificationRecord | null;
  phase: NotificationPhase;
  /** The badge should pulse. */
  isNew: boolean;
}

export const kAccessFeature = 'notification_access';
export const kFetchFeature = 'notifications_fetch';
export const kDismissFeature = 'notifications_dismiss';
export const kDefaultNotificationInterval = 30000;
export const kIncomingMs = 3500;
export const kAbsorbingMs = 400;
export const kNewBadgeMs = 4200;
const kLiveLimit = 10;

export const kInitialNotificationState: NotificationState = {
  live: [],
  history: [],
  hasAccess: false,
  isLoading: true,
  latest: null,
  phase: 'idle',
  isNew: false,
};

/** The notifications polling schedule for a base interval B: active max(5000, B/2), deep sleep 3 × B. */
export function notificationSchedule(baseInterval: number): SchedulerConfig {
  return {
    baseInterval,
    activeInterval: Math.max(5000, baseInterval / 2),
    idleThreshold: 30000,
    deepSleepInterval: 3 * baseInterval,
    deepSleepThreshold: 300000,
  };
}

type Timer = ReturnType<typeof setTimeout>;

/**
 * The user's notifications: the live list (polled, and pushed by the host's events), the stored history,
 * the access state and the short life of a newly arrived notification (incoming → absorbing → showing).
 */
export class NotificationModel {
  readonly scheduler: AdaptivePollingScheduler;
  readonly health = new FeatureHealthTracker({ maxRetries: 3, retryDelay: 1500 });
  private m_state: NotificationState = kInitialNotificationState;
  private readonly m_listeners = new Set<() => void>();
  // The last announced notification; before any, only a notification with id 0 counts as announced.
  private m_lastAnnounced: string | null = null;
  private m_inFlight = false;
  private m_mounted = false;
  private m_wired = false;
  private m_loop: VisibilityPollLoop | null = null;
  private m_events: HostEventSubscription<unknown>[] = [];
  private m_phaseTimer: Timer | null = null;
  private m_newTimer: Timer | null = null;

  constructor(baseInterval: number = kDefaultNotificationInterval) {
    this.scheduler = new AdaptivePollingScheduler(notificationSchedule(baseInterval));
  }

  readonly getState = (): NotificationState => this.m_state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  };

  /** Loads the history, asks for access, then fetches, polls and listens. May follow a stop. */
  start(): void {
    if (this.m_mounted) return;
    this.m_mounted = true;
    // Stored back at once, so an unreadable stored history is replaced by the empty one.
    const history = loadHistory();
    saveHistory(history);
    this.update({ history });
    void this.checkAccess().then(() => {
      if (this.m_mounted && !this.m_wired) this.wire();
    });
  }

  stop(): void {
    this.m_mounted = false;
    this.unwire();
    this.cancelPhaseTimer();
    if (this.m_newTimer !== null) clearTimeout(this.m_newTimer);
    this.m_newTimer = null;
    this.scheduler.dispose();
  }

  /** Asks the host whether notifications can be read; answers false without a host or support. */
  readonly checkAccess = async (): Promise<boolean> => {
    try {
      const capabilities = await getCapabilities();
      if (!capabilities.notifications) {
        this.setAccess(false);
        return false;
      }
      const answer = await hostApi.checkNotificationAccess();
      if (answer !== null) this.setAccess(answer);
      this.health.clearError(kAccessFeature);
      return answer ?? false;
    } catch (error) {
      this.health.handleError(kAccessFeature, error instanceof Error ? error : 'Failed to check notification access');
      return false;
    }
  };

  /** One poll of the host's list. */
  readonly refresh = async (): Promise<void> => {
    if (!this.m_mounted || this.m_inFlight) return;
    if (!this.m_state.hasAccess && !(await this.checkAccess())) {
      this.update({ isLoading: false });
      return;
    }
    // Gaining access above starts a fetch of its own.
    if (!this.m_mounted || this.m_inFlight) return;
    this.m_inFlight = true;
    try {
      const answer = await hostApi.getNotifications();
      if (answer !== null && this.m_mounted) this.receiveList(answer.map(toNotificationRecord));
    } catch (error) {
      this.health.handleError(kFetchFeature, error instanceof Error ? error : 'Failed to fetch notifications');
    } finally {
      this.m_inFlight = false;
      this.update({ isLoading: false });
    }
  };

  readonly dismissNotification = async (id: number): Promise<void> => {
    this.scheduler.triggerActivity();
    const capabilities = await getCapabilities();
    if (!capabilities.notifications) return;
    try {
      await hostApi.dismissNotification(id);
    } catch (error) {
      this.health.handleError(kDismissFeature, error instanceof Error ? error : 'Failed to dismiss notification');
      return;
    }
    this.health.clearError(kDismissFeature);
    const live = this.m_state.live.filter((record) => record.id !== id);
    const change: Partial<NotificationState> = { live };
    if (live.length === 0) change.phase = 'idle';
    if (this.m_state.latest?.id === id) change.latest = null;
    this.update(change);
  };

  /** The incoming card was dismissed: it stops being announced and the badge takes over. */
  readonly clearLatest = (): void => {
    this.cancelPhaseTimer();
    const phase = this.m_state.phase === 'incoming' || this.m_state.phase === 'absorbing' ? 'showing' : this.m_state.phase;
    this.update({ latest: null, phase });
  };

  readonly clearHistory = (): void => {
    this.m_state = { ...this.m_state, history: [] };
    forgetHistory();
    this.notify();
  };

  private wire(): void {
    this.m_wired = true;
    this.m_events = [
      subscribeHostEvent<NotificationInfo>('notification-added', (payload) => this.onAdded(payload)),
      subscribeHostEvent<unknown>('notification-changed', () => void this.refresh()),
    ];
    this.m_loop = new VisibilityPollLoop({
      poll: () => this.refresh(),
      scheduler: this.scheduler,
      pollInDeepSleep: true,
      pollOnSchedulerChange: false,
    });
    this.m_loop.start();
  }

  private unwire(): void {
    this.m_wired = false;
    this.m_loop?.dispose();
    this.m_loop = null;
    for (const subscription of this.m_events) subscription.dispose();
    this.m_events = [];
  }

  private setAccess(hasAccess: boolean): void {
    if (hasAccess === this.m_state.hasAccess) return;
    this.update({ hasAccess });
    // A change of access starts the wiring over: events, polling and a fetch.
    if (this.m_mounted && this.m_wired) {
      this.unwire();
      this.wire();
    }
  }

  private onAdded(payload: NotificationInfo): void {
    if (!this.m_mounted) return;
    const record = toNotificationRecord(payload);
    if (!this.m_state.live.some((known) => notificationKey(known) === notificationKey(record))) {
      this.update({ live: [record, ...this.m_state.live].slice(0, kLiveLimit) });
    }
    this.setHistory(mergeHistory(this.m_state.history, [record]));
    if (!this.wasAnnounced(record)) this.announce(record);
  }

  private receiveList(list: NotificationRecord[]): void {
    const change: Partial<NotificationState> = { live: list };
    if (list.length > 0) {
      if (!this.wasAnnounced(list[0])) this.announce(list[0]);
      this.m_lastAnnounced = notificationKey(list[0]);
    } else if (this.m_state.phase === 'showing') {
      change.phase = 'idle';
    }
    this.update(change);
    this.setHistory(mergeHistory(this.m_state.history, list));
  }

  private announce(record: NotificationRecord): void {
    this.cancelPhaseTimer();
    if (this.m_newTimer !== null) clearTimeout(this.m_newTimer);
    this.update({ latest: record, isNew: true, phase: 'incoming' });
    this.m_phaseTimer = setTimeout(() => {
      this.update({ phase: 'absorbing' });
      this.m_phaseTimer = setTimeout(() => {
        this.m_phaseTimer = null;
        this.update({ phase: 'showing', latest: null });
      }, kAbsorbingMs);
    }, kIncomingMs);
    this.m_newTimer = setTimeout(() => {
      this.m_newTimer = null;
      this.update({ isNew: false });
    }, kNewBadgeMs);
    this.m_lastAnnounced = notificationKey(record);
  }

  private wasAnnounced(record: NotificationRecord): boolean {
    return this.m_lastAnnounced === null ? record.id === 0 : this.m_lastAnnounced === notificationKey(record);
  }

  private cancelPhaseTimer(): void {
    if (this.m_phaseTimer !== null) clearTimeout(this.m_phaseTimer);
    this.m_phaseTimer = null;
  }

  private setHistory(history: readonly NotificationRecord[]): void {
    if (sameValue(history, this.m_state.history)) return;
    saveHistory(history);
    this.m_state = { ...this.m_state, history };
    this.notify();
  }

  // Only what really changed is replaced, and nothing is announced when nothing did: an unchanged list
  // polled again must not redraw the pill.
  private update(change: Partial<NotificationState>): void {
    let next: NotificationState | null = null;
    for (const key of Object.keys(change) as Array<keyof NotificationState>) {
      if (sameValue(this.m_state[key], change[key])) continue;
      next ??= { ...this.m_state };
      (next as unknown as Record<string, unknown>)[key] = change[key];
    }
    if (!next) return;
    this.m_state = next;
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.m_listeners]) listener();
  }
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}
