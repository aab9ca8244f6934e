// Keeps keyboard focus inside a container (the open panel) and gives it back when released.

const kFocusableSelector = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(', ');

export interface FocusTrapOptions {
  /** Where focus goes on release; the element focused before the trap when none is given. */
  restoreFocus?: HTMLElement | null;
  /** Focus the first focusable element (or the container when there is none) at once. */
  initialFocus?: boolean;
}

// An element counts as shown only when neither it nor an ancestor inside the container is hidden or not
// displayed: the browser's own Tab order skips such elements too.
function isShown(element: HTMLElement, container: HTMLElement): boolean {
  for (let node: HTMLElement | null = element; node && node !== container.parentElement; node = node.parentElement) {
    if (node.hidden) return false;
    const style = node.ownerDocument.defaultView?.getComputedStyle(node);
    if (style && (style.display === 'none' || style.visibility === 'hidden')) return false;
  }
  return true;
}

export class FocusTrap {
  readonly container: HTMLElement;
  readonly restoreFocus: HTMLElement | null;
  readonly previouslyFocused: HTMLElement | null;
  private released = false;
  private addedTabIndex = false;

  constructor(container: HTMLElement, options: FocusTrapOptions = {}) {
    this.container = container;
    this.restoreFocus = options.restoreFocus ?? null;
    const active = container.ownerDocument.activeElement;
    this.previouslyFocused = active instanceof HTMLElement ? active : null;
    container.addEventListener('keydown', this.handleKeyDown);
    if (options.initialFocus ?? true) {
      const [first] = this.getFocusableElements();
      if (first) first.focus();
      else this.focusContainer();
    }
  }

  /** The focusable elements inside the container, in document order. */
  getFocusableElements(): HTMLElement[] {
    return Array.from(this.container.querySelectorAll<HTMLElement>(kFocusableSelector)).filter(
      (element) => !element.hasAttribute('aria-hidden') && isShown(element, this.container),
    );
  }

  readonly handleKeyDown = (event: KeyboardEvent): void => {
    if (event.key !== 'Tab') return;
    const focusable = this.getFocusableElements();
    if (focusable.length === 0) {
      event.preventDefault();
      return;
    }
    const first = focusable[0]!;
    const last = focusable[focusable.length - 1]!;
    const active = this.container.ownerDocument.activeElement;
    if (event.shiftKey && active === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && active === last) {
      event.preventDefault();
      first.focus();
    }
  };

  /** Ends the trap and gives focus back, unless that element has left the document meanwhile. */
  release(): void {
    if (this.released) return;
    this.released = true;
    this.container.removeEventListener('keydown', this.handleKeyDown);
    if (this.addedTabIndex) this.container.removeAttribute('tabindex');
    const target = this.restoreFocus ?? this.previouslyFocused;
    if (target && target.isConnected) target.focus();
  }

  // A plain container cannot take focus; a tab index of -1 lets it hold focus without joining the Tab order.
  private focusContainer(): void {
    if (!this.container.hasAttribute('tabindex')) {
      this.container.tabIndex = -1;
      this.addedTabIndex = true;
    }
    this.container.focus();
  }
}

/** The shell's form: trap focus in the container now, and answer the release. */
export function trapFocus(container: HTMLElement, options?: FocusTrapOptions): () => void {
  const trap = new FocusTrap(container, options);
  return () => trap.release();
}
