// Until the dedicated focus trap is wired in, the open panel still takes focus and gives it back: focus
// moves to the panel's first focusable element when it opens and returns to where it was when it closes.

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function defaultFocusTrap(container: HTMLElement): () => void {
  const previouslyFocused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const first = container.querySelector<HTMLElement>(FOCUSABLE);
  (first ?? container).focus();
  return () => {
    if (previouslyFocused && previouslyFocused.isConnected) previouslyFocused.focus();
  };
}
