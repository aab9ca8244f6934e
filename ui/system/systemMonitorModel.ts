import { hostApi, type SystemStats } from '../bridge';

export const kSystemMonitorIntervalMs = 2500;

/** Processor and memory load, fetched while the settings tab shows. */
export class SystemMonitorModel {
  private m_stats: SystemStats | null = null;
  private m_timer: ReturnType<typeof setInterval> | null = null;
  private m_inFlight = false;
  private m_generation = 0;
  private readonly m_listeners = new Set<() => void>();

  readonly getState = (): SystemStats | null => this.m_stats;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  };

  start(): void {
    if (this.m_timer !== null) return;
    this.m_generation += 1;
    void this.fetch();
    this.m_timer = setInterval(() => void this.fetch(), kSystemMonitorIntervalMs);
  }

  /** Stops fetching and forgets the last answer. */
  stop(): void {
    if (this.m_timer !== null) clearInterval(this.m_timer);
    this.m_timer = null;
    this.m_generation += 1;
    this.m_inFlight = false;
    this.set(null);
  }

  private async fetch(): Promise<void> {
    if (this.m_inFlight) return;
    const generation = this.m_generation;
    this.m_inFlight = true;
    try {
      const answer = await hostApi.getSystemStats();
      // An answer that arrives after the tab was left is dropped.
      if (answer && generation === this.m_generation) this.set(answer);
    } catch {
      // failures are ignored
    } finally {
      if (generation === this.m_generation) this.m_inFlight = false;
    }
  }

  private set(stats: SystemStats | null): void {
    if (stats === this.m_stats) return;
    this.m_stats = stats;
    for (const listener of [...this.m_listeners]) listener();
  }
}
