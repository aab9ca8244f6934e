import { useEffect, useRef, type RefObject } from 'react';
import type { VisibilityMode } from './pillGeometry';

/** True for text inputs, text areas and editable text: places where keys are typed, not commands. */
export function isTextEntry(element: Element | null): element is HTMLElement {
  if (!(element instanceof HTMLElement)) return false;
  if (element instanceof HTMLTextAreaElement) return true;
  if (element instanceof HTMLInputElement) {
    const nonText = ['button', 'checkbox', 'radio', 'range', 'color', 'file', 'submit', 'reset', 'image', 'hidden'];
    return !nonText.includes(element.type);
  }
  return element.isContentEditable;
}

function enteredText(element: HTMLElement): string {
  if (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) return element.value;
  return element.textContent ?? '';
}

/** The focused text field inside the pill when it holds non-blank text; such a field keeps the pill open. */
export function focusedFilledField(pill: HTMLElement | null): HTMLElement | null {
  const active = document.activeElement;
  if (!pill || !isTextEntry(active) || !pill.contains(active)) return null;
  return enteredText(active).trim() !== '' ? active : null;
}

export interface PillKeyboardActions {
  isExpanded: () => boolean;
  expand: () => void;
  collapse: () => void;
  previousTab: () => void;
  nextTab: () => void;
  firstTab: () => void;
  lastTab: () => void;
}

const kOwnArrowKeyControls = '[role="slider"], input[type="range"], [role="radiogroup"], [role="listbox"], select';

/** The document-wide keys, listened to for as long as the shell exists. */
export function usePillKeyboard(pillRef: RefObject<HTMLElement | null>, actions: PillKeyboardActions): void {
  const latest = useRef(actions);
  latest.current = actions;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const a = latest.current;
      if (event.code === 'Space' || event.key === ' ') {
        if (event.ctrlKey && event.shiftKey) {
          event.preventDefault();
          if (a.isExpanded()) a.collapse();
          else a.expand();
        }
        return;
      }
      if (!a.isExpanded()) return;
      if (event.key === 'Escape') {
        const filled = focusedFilledField(pillRef.current);
        if (filled) filled.blur();
        else a.collapse();
        return;
      }
      const target = event.target instanceof Element ? event.target : null;
      if (isTextEntry(target)) return;
      // Sliders, seek bars and choice groups use the same keys for their own values.
      if (event.defaultPrevented || target?.closest(kOwnArrowKeyControls)) return;
      const tabKeys: Record<string, () => void> = {
        ArrowLeft: a.previousTab,
        ArrowRight: a.nextTab,
        Home: a.firstTab,
        End: a.lastTab,
      };
      const move = tabKeys[event.key];
      if (move) {
        event.preventDefault();
        move();
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [pillRef]);
}

export const CLICK_OUTSIDE_DELAY_MS = 100;

/**
 * While expanded (and not in "always_open"), a click on the document outside the pill collapses it, starting
 * 100 ms after the panel opened so the click that opened it cannot close it. Elements marked
 * data-pill-layer (the context menu's layer) belong to neither side and are ignored.
 */
export function useClickOutside(
  pillRef: RefObject<HTMLElement | null>,
  expanded: boolean,
  visibilityMode: VisibilityMode,
  collapse: () => void,
): void {
  const latestCollapse = useRef(collapse);
  latestCollapse.current = collapse;

  useEffect(() => {
    if (!expanded || visibilityMode === 'always_open') return undefined;
    const onClick = (event: MouseEvent) => {
      const target = event.target;
      const pill = pillRef.current;
      if (!(target instanceof Node) || !pill) return;
      if (pill.contains(target)) return;
      if (target instanceof Element && target.closest('[data-pill-layer]')) return;
      if (focusedFilledField(pill)) return;
      latestCollapse.current();
    };
    const timer = setTimeout(() => document.addEventListener('click', onClick), CLICK_OUTSIDE_DELAY_MS);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('click', onClick);
    };
  }, [expanded, visibilityMode, pillRef]);
}
