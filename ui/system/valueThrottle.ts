/**
 * Keeps slider traffic to one value per window: a value given while no window
 * is open goes out at once and opens a window; values given during the window
 * replace one another and the last goes out when it ends (opening the next
 * window); a window that ends with nothing waiting closes.
 */
export class ValueThrottle<T> {
  private m_timer: ReturnType<typeof setTimeout> | null = null;
  private m_waiting: { value: T } | null = null;

  constructor(
    private readonly m_send: (value: T) => void,
    private readonly m_windowMs = 100,
  ) {}

  push(value: T): void {
    if (this.m_timer === null) {
      this.m_send(value);
      this.openWindow();
    } else {
      this.m_waiting = { value };
    }
  }

  /** Closes the window, drops what is waiting and sends this value at once. */
  sendNow(value: T): void {
    this.dispose();
    this.m_send(value);
  }

  dispose(): void {
    if (this.m_timer !== null) clearTimeout(this.m_timer);
    this.m_timer = null;
    this.m_waiting = null;
  }

  private openWindow(): void {
    this.m_timer = setTimeout(() => {
      this.m_timer = null;
      const waiting = this.m_waiting;
      this.m_waiting = null;
      if (waiting) {
        this.m_send(waiting.value);
        this.openWindow();
      }
    }, this.m_windowMs);
  }
}
