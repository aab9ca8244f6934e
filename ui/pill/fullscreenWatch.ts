// Asks the host once a second, on the page's shared second tick, whether a full-screen application is in
// front, so the pill can slide out of its way. At most one question is in flight; a tick that finds one
// waiting is skipped rather than queued, and nothing is asked while the document is hidden.
import { everySecond } from './secondTick';

export interface FullscreenWatchOptions {
  check: () => Promise<boolean | null>;
  onChange: (fullscreen: boolean) => void;
  onError: (error: unknown) => void;
  isVisible: () => boolean;
  onVisibilityChange: (callback: (visible: boolean) => void) => () => void;
}

export class FullscreenWatch {
  private remembered = false;
  private inFlight = false;
  private ended = false;
  private stopTicking: (() => void) | null = null;
  private stopWatchingVisibility: (() => void) | null = null;

  constructor(private readonly options: FullscreenWatchOptions) {}

  start(): void {
    this.stopWatchingVisibility = this.options.onVisibilityChange((visible) => {
      if (this.ended) return;
      this.stopTimer();
      if (visible) this.resume();
    });
    if (this.options.isVisible()) this.resume();
  }

  dispose(): void {
    this.ended = true;
    this.stopTimer();
    this.stopWatchingVisibility?.();
    this.stopWatchingVisibility = null;
  }

  private resume(): void {
    void this.tick();
    this.stopTicking = everySecond(() => void this.tick());
  }

  private stopTimer(): void {
    this.stopTicking?.();
    this.stopTicking = null;
  }

  private async tick(): Promise<void> {
    if (this.ended || this.inFlight) return;
    this.inFlight = true;
    try {
      const answer = await this.options.check();
      if (!this.ended && answer !== null && answer !== this.remembered) {
        this.remembered = answer;
        this.options.onChange(answer);
      }
    } catch (error) {
      if (!this.ended) this.options.onError(error);
    } finally {
      this.inFlight = false;
    }
  }
}
