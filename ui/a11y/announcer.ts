// Speaks changes to screen readers through two live regions (polite and assertive) without repeating itself.
// A burst of announcements within the show delay speaks only the last one, the same text is spoken at most
// once per deduplication window, and each text stays in its region for one second.

export type AnnouncementPriority = 'polite' | 'assertive';

export interface AnnouncerOptions {
  defaultPriority: AnnouncementPriority;
  /** How long an announcement waits before it is shown, so that a burst collapses into its last text. */
  announcementDelay: number;
  deduplicate: boolean;
  deduplicationWindow: number;
}

export const DEFAULT_ANNOUNCER_OPTIONS: AnnouncerOptions = {
  defaultPriority: 'polite',
  announcementDelay: 100,
  deduplicate: true,
  deduplicationWindow: 5000,
};

/** How long a shown text stays in its region before the region is emptied. */
export const ANNOUNCEMENT_VISIBLE_MS = 1000;

export interface AnnouncerSnapshot {
  politeAnnouncement: string | null;
  assertiveAnnouncement: string | null;
}

type Timer = ReturnType<typeof setTimeout>;

export class Announcer {
  private readonly options: AnnouncerOptions;
  private readonly now: () => number;
  private snapshot: AnnouncerSnapshot = { politeAnnouncement: null, assertiveAnnouncement: null };
  private history: Array<{ message: string; at: number }> = [];
  private showTimer: Timer | null = null;
  // One clear timer per region: a polite text shown while an assertive one is still up must not keep the
  // assertive text there for good, or the next identical assertive text would change nothing and go unspoken.
  private clearTimers: Record<AnnouncementPriority, Timer | null> = { polite: null, assertive: null };
  private readonly listeners = new Set<() => void>();

  constructor(options: Partial<AnnouncerOptions> = {}, now: () => number = Date.now) {
    this.options = { ...DEFAULT_ANNOUNCER_OPTIONS, ...options };
    this.now = now;
  }

  get politeAnnouncement(): string | null {
    return this.snapshot.politeAnnouncement;
  }

  get assertiveAnnouncement(): string | null {
    return this.snapshot.assertiveAnnouncement;
  }

  /** The current texts of both regions; the same object until one of them changes. */
  getSnapshot = (): AnnouncerSnapshot => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  announce = (message: string, priority: AnnouncementPriority = this.options.defaultPriority): void => {
    const at = this.now();
    if (this.options.deduplicate) {
      const oldest = at - this.options.deduplicationWindow;
      this.history = this.history.filter((entry) => entry.at >= oldest);
      if (this.history.some((entry) => entry.message === message)) return;
    }
    this.history.push({ message, at });

    this.cancel(this.showTimer);
    this.cancel(this.clearTimers[priority]);
    this.clearTimers[priority] = null;
    this.showTimer = setTimeout(() => {
      this.showTimer = null;
      if (priority === 'assertive') this.update({ assertiveAnnouncement: message, politeAnnouncement: null });
      else this.update({ politeAnnouncement: message });
      this.cancel(this.clearTimers[priority]);
      this.clearTimers[priority] = setTimeout(() => {
        this.clearTimers[priority] = null;
        this.update(priority === 'assertive' ? { assertiveAnnouncement: null } : { politeAnnouncement: null });
      }, ANNOUNCEMENT_VISIBLE_MS);
    }, this.options.announcementDelay);
  };

  /** Cancels whatever is pending and empties both regions. */
  clearAnnouncements = (): void => {
    this.cancelTimers();
    this.update({ politeAnnouncement: null, assertiveAnnouncement: null });
  };

  /** Cancels the timers; the announcer stays usable (a remounted view tree may announce again). */
  dispose(): void {
    this.cancelTimers();
  }

  private cancelTimers(): void {
    this.cancel(this.showTimer);
    this.cancel(this.clearTimers.polite);
    this.cancel(this.clearTimers.assertive);
    this.showTimer = null;
    this.clearTimers = { polite: null, assertive: null };
  }

  private cancel(timer: Timer | null): void {
    if (timer !== null) clearTimeout(timer);
  }

  private update(change: Partial<AnnouncerSnapshot>): void {
    const next = { ...this.snapshot, ...change };
    if (
      next.politeAnnouncement === this.snapshot.politeAnnouncement &&
      next.assertiveAnnouncement === this.snapshot.assertiveAnnouncement
    ) {
      return;
    }
    this.snapshot = next;
    for (const listener of [...this.listeners]) listener();
  }
}
