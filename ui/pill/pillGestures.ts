// Long press and horizontal swipe recognition on the pill surface. Plain TypeScript so the thresholds can be
// tested under fake timers; usePillGestures in the shell feeds it pointer events.

export interface PillGestureOptions {
  longPressMs?: number;
  swipeThresholdPx?: number;
  /** Read when the long-press timer fires: with reduced motion a long press does nothing. */
  isReducedMotion: () => boolean;
  onLongPress: () => void;
  onSwipeLeft: () => void;
  onSwipeRight: () => void;
}

export const LONG_PRESS_MS = 520;
export const SWIPE_THRESHOLD_PX = 48;
/** Moving further than this from the press point in either direction is a drag, not a long press. */
export const LONG_PRESS_SLOP_PX = 12;

interface Point {
  x: number;
  y: number;
}

export class PillGestures {
  private start: Point | null = null;
  private longPressTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly longPressMs: number;
  private readonly swipeThresholdPx: number;

  constructor(private readonly options: PillGestureOptions) {
    this.longPressMs = options.longPressMs ?? LONG_PRESS_MS;
    this.swipeThresholdPx = options.swipeThresholdPx ?? SWIPE_THRESHOLD_PX;
  }

  pointerDown(x: number, y: number): void {
    this.start = { x, y };
    this.cancelLongPress();
    this.longPressTimer = setTimeout(() => {
      this.longPressTimer = null;
      if (!this.options.isReducedMotion()) this.options.onLongPress();
    }, this.longPressMs);
  }

  pointerMove(x: number, y: number): void {
    if (!this.start) return;
    if (Math.abs(x - this.start.x) > LONG_PRESS_SLOP_PX || Math.abs(y - this.start.y) > LONG_PRESS_SLOP_PX) {
      this.cancelLongPress();
    }
  }

  pointerUp(x: number, y: number): void {
    this.cancelLongPress();
    const start = this.start;
    if (!start) return;
    this.start = null;
    const dx = x - start.x;
    const dy = y - start.y;
    if (Math.abs(dx) >= this.swipeThresholdPx && Math.abs(dx) > Math.abs(dy)) {
      if (dx < 0) this.options.onSwipeLeft();
      else this.options.onSwipeRight();
    }
  }

  dispose(): void {
    this.cancelLongPress();
    this.start = null;
  }

  private cancelLongPress(): void {
    if (this.longPressTimer !== null) clearTimeout(this.longPressTimer);
    this.longPressTimer = null;
  }
}
