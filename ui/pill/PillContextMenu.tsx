import { useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import type { Translate } from './pillTypes';
import './PillContextMenu.css';

export interface PillContextMenuProps {
  x: number;
  y: number;
  expanded: boolean;
  t: Translate;
  onClose: () => void;
  onToggleExpand: () => void;
  onOpenProductivity: () => void;
  onPreviousTab: () => void;
  onNextTab: () => void;
  /** Offered where nothing else can quit TORVEL: no tray host shows its icon. */
  onQuit?: () => void;
  /** Told how far down the open menu reaches, so a small window can make room for it. */
  onMeasured?: (bottom: number) => void;
}

/**
 * The pill's right-click menu. Its layer covers the whole window above everything, so any click in the
 * window closes it; clicks on the layer and on the menu act on the menu only.
 */
export function PillContextMenu(props: PillContextMenuProps) {
  const { t } = props;
  const menuRef = useRef<HTMLDivElement>(null);
  const [left, setLeft] = useState(props.x);
  const onMeasured = props.onMeasured;
  const hasQuit = props.onQuit !== undefined;
  // The menu opens at the pointer, moved left only as far as it must to stay inside the window.
  useLayoutEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    const rect = menu.getBoundingClientRect();
    setLeft(Math.max(0, Math.min(props.x, window.innerWidth - rect.width)));
    onMeasured?.(props.y + rect.height);
    // Measured again when an item comes or goes ("Quit TORVEL" arrives with the host's answer).
  }, [props.x, props.y, onMeasured, props.expanded, hasQuit]);
  const stop = (event: MouseEvent) => {
    event.stopPropagation();
  };
  const closeFromLayer = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    props.onClose();
  };
  const item = (label: string, act: () => void) => (
    <button
      type="button"
      role="menuitem"
      className="pill-menu__item"
      onClick={(event) => {
        event.stopPropagation();
        act();
        props.onClose();
      }}
    >
      {label}
    </button>
  );
  return (
    <div
      className="pill-menu-layer"
      data-pill-layer=""
      onClick={closeFromLayer}
      onContextMenu={closeFromLayer}
      onPointerDown={stop}
    >
      <div
        className="pill-menu"
        role="menu"
        ref={menuRef}
        style={{ left, top: props.y }}
        onClick={stop}
        onContextMenu={closeFromLayer}
      >
        {item(props.expanded ? t('Collapse') : t('Expand'), props.onToggleExpand)}
        {item(t('Open productivity'), props.onOpenProductivity)}
        {props.expanded && item(t('Previous tab'), props.onPreviousTab)}
        {props.expanded && item(t('Next tab'), props.onNextTab)}
        {props.onQuit && item(t('Quit TORVEL'), props.onQuit)}
      </div>
    </div>
  );
}
