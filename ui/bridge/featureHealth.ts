import { isNetworkOnline, onNetworkChange } from './webview';

export type FeatureStatus = 'checking' | 'available' | 'degraded' | 'unavailable';

export interface FeatureHealth {
  status: FeatureStatus;
  lastChecked: number;
  retryCount: number;
  error?: string;
}

export interface FeatureHealthOptions {
  maxRetries: number;
  retryDelay: number;
}

export const kDefaultFeatureHealthOptions: FeatureHealthOptions = { maxRetries: 3, retryDelay: 2000 };

/**
 * Tracks per-feature health: a failing feature is retried with a doubling
 * delay and marked unavailable once its retries are spent, until one success.
 */
export class FeatureHealthTracker {
  readonly options: FeatureHealthOptions;
  private m_features = new Map<string, FeatureHealth>();
  private m_retryTimers = new Map<string, ReturnType<typeof setTimeout>>();
  private m_online: boolean;
  private m_listeners = new Set<() => void>();
  private m_unwatchNetwork: () => void;

  constructor(options: Partial<FeatureHealthOptions> = {}) {
    this.options = { ...kDefaultFeatureHealthOptions, ...options };
    this.m_online = isNetworkOnline();
    this.m_unwatchNetwork = onNetworkChange((online) => {
      this.m_online = online;
      this.notify();
    });
  }

  get isOnline(): boolean {
    return this.m_online;
  }

  get isDegraded(): boolean {
    for (const health of this.m_features.values()) if (health.status === 'degraded') return true;
    return false;
  }

  get unavailableFeatures(): string[] {
    return [...this.m_features].filter(([, health]) => health.status === 'unavailable').map(([key]) => key);
  }

  subscribe(listener: () => void): () => void {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  }

  getFeatureStatus(key: string): FeatureHealth {
    const health = this.m_features.get(key);
    return health ? { ...health } : { status: 'checking', lastChecked: Date.now(), retryCount: 0 };
  }

  setFeatureStatus(key: string, status: FeatureStatus, error?: string): void {
    const retryCount = this.m_features.get(key)?.retryCount ?? 0;
    this.store(key, { status, lastChecked: Date.now(), retryCount, ...(error !== undefined ? { error } : {}) });
  }

  handleError(key: string, error: unknown): void {
    const message = typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
    const retries = this.m_features.get(key)?.retryCount ?? 0;
    if (retries < this.options.maxRetries) {
      this.setFeatureStatus(key, 'degraded', message);
      this.cancelRetry(key);
      this.m_retryTimers.set(
        key,
        setTimeout(() => {
          this.m_retryTimers.delete(key);
          this.retryFeature(key);
        }, this.options.retryDelay * 2 ** retries),
      );
    } else {
      this.setFeatureStatus(key, 'unavailable', message);
    }
  }

  retryFeature(key: string): void {
    this.cancelRetry(key);
    const retryCount = (this.m_features.get(key)?.retryCount ?? 0) + 1;
    this.store(key, { status: 'checking', lastChecked: Date.now(), retryCount });
  }

  clearError(key: string): void {
    this.cancelRetry(key);
    this.store(key, { status: 'available', lastChecked: Date.now(), retryCount: 0 });
  }

  dispose(): void {
    for (const timer of this.m_retryTimers.values()) clearTimeout(timer);
    this.m_retryTimers.clear();
    this.m_unwatchNetwork();
    this.m_listeners.clear();
  }

  private cancelRetry(key: string): void {
    const timer = this.m_retryTimers.get(key);
    if (timer !== undefined) clearTimeout(timer);
    this.m_retryTimers.delete(key);
  }

  private store(key: string, health: FeatureHealth): void {
    this.m_features.set(key, health);
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.m_listeners]) listener();
  }
}
