// The soak build's stand-in for the UI's adaptive polling scheduler: every
// scheduler the application creates stays at its active (fastest) interval
// and never falls into deep sleep, so an hour of soak exercises the host, the
// bridge and the page as a long stretch of busy use would. Everything else
// about the scheduler is the real one. bench/soak/build-ui.mjs swaps it in.
import {
  AdaptivePollingScheduler as AdaptiveScheduler,
  kDefaultSchedulerConfig,
} from '../../ui/bridge/scheduler.ts';

export type { ActivityLevel, SchedulerConfig } from '../../ui/bridge/scheduler.ts';
export { kDefaultSchedulerConfig };

export class AdaptivePollingScheduler extends AdaptiveScheduler {
  constructor(...args: ConstructorParameters<typeof AdaptiveScheduler>) {
    super(...args);
    // bench/run.sh counts these lines to show the swap took effect.
    console.info(`[bench] polling pinned at ${this.config.activeInterval} ms`);
  }

  override getCurrentInterval(): number {
    return this.config.activeInterval;
  }

  override get isDeepSleep(): boolean {
    return false;
  }
}
