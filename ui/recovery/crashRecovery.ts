// Records every failure of the UI in a short persistent history and, for serious ones, reloads the document
// after a pause, unless failures are coming so fast that reloading would only feed a loop.

import { createLogger, readStorage, userAgentText, writeStorage, type Logger } from '../bridge';

export type CrashSeverity = 'moderate' | 'severe' | 'critical';
export type CrashAction = 'error' | 'unhandledrejection' | 'render_with_stack' | 'render';

export interface CrashRecord {
  id: string;
  timestamp: number;
  /** The failure's text, or for an error object its extra named fields (its description is in stackTrace). */
  error: string | Record<string, unknown>;
  severity: CrashSeverity;
  component: string;
  action: string;
  stackTrace?: string;
  userAgent: string;
  appVersion: string;
}

export interface CrashReportOptions {
  severity?: CrashSeverity;
  component?: string;
  action?: CrashAction | string;
}

export interface CrashRecoveryOptions {
  maxCrashReports: number;
  crashThreshold: number;
  timeWindow: number;
  autoRecoveryDelay: number;
  enableAutoRecovery: boolean;
}

export const DEFAULT_CRASH_RECOVERY_OPTIONS: CrashRecoveryOptions = {
  maxCrashReports: 50,
  crashThreshold: 3,
  timeWindow: 60000,
  autoRecoveryDelay: 3000,
  enableAutoRecovery: true,
};

export const CRASH_HISTORY_KEY = 'torvel_crash_history';
/** History entries older than this are dropped when the history is read at start. */
export const CRASH_HISTORY_MAX_AGE_MS = 86400000;
/** The pause between clearing the caches and reloading. */
export const RELOAD_DELAY_MS = 500;

/** The part of the web view's cache storage that recovery uses. */
export interface CacheStorageLike {
  keys(): Promise<string[]>;
  delete(name: string): Promise<boolean>;
}

/** What the recorder reaches outside itself; tests replace any of them. */
export interface CrashRecoveryEnvironment {
  now: () => number;
  random: () => number;
  reload: () => void;
  /** The web view's cache storage, or null when it offers none. */
  caches: CacheStorageLike | null;
  logger: Logger;
  userAgent: string;
}

function defaultCaches(): CacheStorageLike | null {
  return typeof globalThis.caches === 'object' && globalThis.caches !== null ? globalThis.caches : null;
}

function defaultEnvironment(): CrashRecoveryEnvironment {
  return {
    now: Date.now,
    random: Math.random,
    reload: () => window.location.reload(),
    caches: defaultCaches(),
    logger: createLogger('crash-recovery'),
    userAgent: userAgentText(),
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored history as it may be used: recent records with a text id and a numeric time, newest first. */
export function readCrashHistory(now: number, limit: number): CrashRecord[] {
  try {
    const raw = readStorage(CRASH_HISTORY_KEY);
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [];
    return parsed
      .filter(
        (entry): entry is CrashRecord =>
          isRecord(entry) &&
          typeof entry.id === 'string' &&
          typeof entry.timestamp === 'number' &&
          Number.isFinite(entry.timestamp) &&
          now - entry.timestamp < CRASH_HISTORY_MAX_AGE_MS,
      )
      .slice(0, limit);
  } catch {
    return [];
  }
}

// An error object's own named fields besides its description (a status code, a command name); a field that
// cannot be written as JSON is left out rather than failing the report.
function extraFields(error: Error): Record<string, unknown> {
  const fields: Record<string, unknown> = {};
  for (const key of Object.keys(error)) {
    if (key === 'stack' || key === 'message') continue;
    try {
      JSON.stringify((error as unknown as Record<string, unknown>)[key]);
      fields[key] = (error as unknown as Record<string, unknown>)[key];
    } catch {
      // not representable: skipped
    }
  }
  return fields;
}

function stackOf(error: Error): string {
  return typeof error.stack === 'string' && error.stack !== '' ? error.stack : `${error.name}: ${error.message}`;
}

export class CrashRecovery {
  readonly options: CrashRecoveryOptions;
  private readonly env: CrashRecoveryEnvironment;
  private history: CrashRecord[];
  private recoveryTimer: ReturnType<typeof setTimeout> | null = null;
  private recoveryUnderWay = false;
  private active = true;
  private detachListeners: (() => void) | null = null;

  constructor(options: Partial<CrashRecoveryOptions> = {}, environment: Partial<CrashRecoveryEnvironment> = {}) {
    this.options = { ...DEFAULT_CRASH_RECOVERY_OPTIONS, ...options };
    this.env = { ...defaultEnvironment(), ...environment };
    this.history = readCrashHistory(this.env.now(), this.options.maxCrashReports);
  }

  /** The in-memory history, newest first. */
  get crashHistory(): readonly CrashRecord[] {
    return this.history;
  }

  /** Whether a recovery is waiting to run. */
  get recoveryScheduled(): boolean {
    return this.recoveryTimer !== null;
  }

  /**
   * Starts listening for failures that reach the window. Safe to call again after stop(): a view tree that
   * mounts twice (as in development) ends up with one set of listeners.
   */
  start(target: Window = window): void {
    this.active = true;
    if (this.detachListeners) return;
    const onError = (event: ErrorEvent) => {
      const error = event.error instanceof Error ? event.error : String(event.message ?? event.error ?? '');
      this.reportCrash(error, { severity: 'severe', component: 'window', action: 'error' });
    };
    const onRejection = (event: PromiseRejectionEvent) => {
      const reason: unknown = event.reason;
      this.reportCrash(reason instanceof Error ? reason : String(reason), {
        severity: 'moderate',
        component: 'window',
        action: 'unhandledrejection',
      });
    };
    target.addEventListener('error', onError);
    target.addEventListener('unhandledrejection', onRejection);
    this.detachListeners = () => {
      target.removeEventListener('error', onError);
      target.removeEventListener('unhandledrejection', onRejection);
    };
  }

  /**
   * Stops listening; a recovery scheduled earlier then does nothing when its time comes. The timer itself is
   * left to run out so that a view tree remounted at once (as in development) still recovers.
   */
  stop(): void {
    this.active = false;
    this.detachListeners?.();
    this.detachListeners = null;
  }

  reportCrash(error: unknown, options: CrashReportOptions = {}): CrashRecord {
    const now = this.env.now();
    const record: CrashRecord = {
      id: `crash_${now}_${this.env.random().toString(36).substring(2, 11)}`,
      timestamp: now,
      error: error instanceof Error ? extraFields(error) : String(error),
      severity: options.severity ?? 'moderate',
      component: options.component ?? 'unknown',
      action: options.action ?? 'error',
      userAgent: this.env.userAgent,
      appVersion: 'unknown',
    };
    if (error instanceof Error) record.stackTrace = stackOf(error);

    this.history = [record, ...this.history].slice(0, this.options.maxCrashReports);
    this.persist();
    this.env.logger.error('Crash reported', record);

    if (record.severity === 'moderate' || !this.options.enableAutoRecovery) return record;
    const recent = this.history.filter((entry) => now - entry.timestamp < this.options.timeWindow).length;
    if (recent >= this.options.crashThreshold) {
      const seconds = Math.round(this.options.timeWindow / 1000);
      this.env.logger.warn(`Crash loop detected (${recent} crashes in ${seconds}s); auto-recovery suspended`);
      return record;
    }
    this.cancelScheduledRecovery();
    this.recoveryTimer = setTimeout(() => {
      this.recoveryTimer = null;
      if (this.active) void this.triggerRecovery();
    }, this.options.autoRecoveryDelay);
    return record;
  }

  /** Clears the document's caches and reloads it shortly after; a second call while one runs does nothing. */
  async triggerRecovery(): Promise<void> {
    if (this.recoveryUnderWay) return;
    this.recoveryUnderWay = true;
    this.env.logger.warn('Starting recovery sequence');
    try {
      const caches = this.env.caches;
      if (caches) {
        const names = await caches.keys();
        await Promise.all(names.map((name) => caches.delete(name)));
      }
      await new Promise<void>((resolve) => setTimeout(resolve, RELOAD_DELAY_MS));
      this.env.reload();
    } catch (error) {
      this.env.logger.error('Recovery failed', error);
      this.recoveryUnderWay = false;
    }
  }

  private cancelScheduledRecovery(): void {
    if (this.recoveryTimer !== null) clearTimeout(this.recoveryTimer);
    this.recoveryTimer = null;
  }

  private persist(): void {
    try {
      writeStorage(CRASH_HISTORY_KEY, JSON.stringify(this.history));
    } catch {
      // a record that cannot be written as JSON stays in memory only
    }
  }
}
