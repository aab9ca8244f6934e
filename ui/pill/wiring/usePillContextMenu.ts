import { useCallback, useState, type MouseEvent } from 'react';

export interface PillContextMenuState {
  open: boolean;
  x: number;
  y: number;
  /** The menu's measured bottom edge while it is open, else null. */
  bottom: number | null;
  /** Opens the menu at the pointer, in place of the web view's own. */
  show: (event: MouseEvent) => void;
  close: () => void;
  onMeasured: (bottom: number) => void;
}

/** The pill's context menu: where it opens and how far down it reaches. */
export function usePillContextMenu(): PillContextMenuState {
  const [menu, setMenu] = useState({ open: false, x: 0, y: 0 });
  const [bottom, setBottom] = useState(0);
  const show = useCallback((event: MouseEvent) => {
    event.preventDefault();
    setMenu({ open: true, x: event.clientX, y: event.clientY });
  }, []);
  const close = useCallback(() => {
    setMenu((m) => ({ ...m, open: false }));
    setBottom(0);
  }, []);
  return { ...menu, bottom: menu.open ? bottom : null, show, close, onMeasured: setBottom };
}
