import { AnimatePresence, motion } from 'motion/react';
import { Suspense, useEffect, useRef, type KeyboardEvent } from 'react';
import { buttonPress } from './pillMotion';
import type { PillTab, PillTabId } from './pillTabs';
import type { PillAppearance, PillTabContext, PillTabRenderers, Translate } from './pillTypes';
import { accentWithAlpha } from './accentGlow';
import { ChevronUpIcon, GearIcon, TabIcon } from './icons';
import './ExpandedPanel.css';

export interface ExpandedPanelProps {
  appearance: PillAppearance;
  t: Translate;
  tabs: readonly PillTab[];
  selected: PillTabId;
  onSelect: (id: PillTabId) => void;
  onCollapse: () => void;
  liveNotificationCount: number;
  clockText: string;
  dateText: string;
  showExpandedClock: boolean;
  showDate: boolean;
  fadeSeconds: number;
  renderers: PillTabRenderers;
  /** Keeps keyboard focus inside the panel; answers its release, which gives focus back. */
  focusTrap: (container: HTMLElement) => () => void;
}

export function ExpandedPanel(props: ExpandedPanelProps) {
  const { t, appearance } = props;
  const regionRef = useRef<HTMLDivElement>(null);
  // The trap is set once per opening; a new function passed while open does not move focus again.
  const trap = useRef(props.focusTrap);
  trap.current = props.focusTrap;
  useEffect(() => {
    const region = regionRef.current;
    if (!region) return undefined;
    return trap.current(region);
  }, []);

  const context: PillTabContext = { selectTab: props.onSelect, collapse: props.onCollapse, t };
  const zentobrix = appearance.themePreset === 'zentobrix';
  const logoBackground = zentobrix
    ? appearance.tokens.accentGradient
    : `linear-gradient(to bottom right, ${accentWithAlpha(appearance.effectiveAccent, 0.4)}, ${accentWithAlpha(appearance.effectiveAccent, 0.2)})`;
  const press = buttonPress();

  return (
    <motion.div
      ref={regionRef}
      className="pill-panel"
      role="region"
      aria-label={t('TORVEL expanded content')}
      tabIndex={-1}
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      transition={{ duration: props.fadeSeconds }}
      // Presses inside the panel belong to its controls, not to the pill's click and gesture handling.
      onClick={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
      onPointerUp={(event) => event.stopPropagation()}
    >
      {/* Laid out once at the open size and clipped by the growing surface, so nothing reflows mid-spring. */}
      <div className="pill-panel__inner">
      <header className="pill-panel__header">
        <div className="pill-panel__brand">
          <span className="pill-panel__logo" style={{ background: logoBackground }} aria-hidden="true">
            {appearance.logoDataUrl ? (
              <img src={appearance.logoDataUrl} alt="" draggable={false} />
            ) : (
              <span className="pill-panel__initials">{appearance.brandInitials}</span>
            )}
          </span>
          <span className={`pill-panel__name${zentobrix && !appearance.logoDataUrl ? ' pill-gradient-text' : ''}`}>
            {appearance.brandDisplayName}
          </span>
        </div>
        <div className="pill-panel__actions">
          {props.showExpandedClock && (
            <span className="pill-panel__clock" role="timer" aria-label={t('Current time')}>
              {props.clockText}
            </span>
          )}
          <motion.button
            type="button"
            className="pill-panel__round"
            aria-label={t('Settings')}
            title={t('Settings')}
            onClick={() => props.onSelect('settings')}
            {...press}
          >
            <GearIcon />
          </motion.button>
          <motion.button
            type="button"
            className="pill-panel__round"
            aria-label={t('Collapse')}
            title={t('Collapse')}
            onClick={props.onCollapse}
            {...press}
          >
            <ChevronUpIcon />
          </motion.button>
        </div>
      </header>
      <TabStrip {...props} />
      <div className="pill-panel__content">
        <AnimatePresence mode="wait" initial={false}>
          <motion.div
            key={props.selected}
            id={`panel-${props.selected}`}
            role="tabpanel"
            aria-labelledby={`tab-${props.selected}`}
            className="pill-panel__view"
            initial={{ opacity: 0, x: -20 }}
            animate={{ opacity: 1, x: 0 }}
            exit={{ opacity: 0, x: 20 }}
            transition={{ duration: props.fadeSeconds }}
          >
            {/* A view whose code has not arrived yet leaves the area empty until it has (see tabViews.ts). */}
            <Suspense fallback={null}>{props.renderers[props.selected](context)}</Suspense>
          </motion.div>
        </AnimatePresence>
      </div>
      {props.showDate && (
        <footer className="pill-panel__date">
          <span>{props.dateText}</span>
        </footer>
      )}
      </div>
    </motion.div>
  );
}

function TabStrip(props: ExpandedPanelProps) {
  const { t, tabs, selected, liveNotificationCount } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const press = buttonPress();

  // Roving focus: when the selection moves while focus is in the strip, focus follows the selected tab.
  useEffect(() => {
    const list = listRef.current;
    if (!list || !list.contains(document.activeElement)) return;
    list.querySelector<HTMLElement>(`#tab-${selected}`)?.focus();
  }, [selected]);

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, id: PillTabId) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      props.onSelect(id);
    }
  };

  return (
    <div ref={listRef} className="pill-tabs" role="tablist" aria-label={t('TORVEL modules')}>
      {tabs.map((tab) => {
        const isSelected = tab.id === selected;
        const showBadge = tab.hasBadge && liveNotificationCount > 0;
        const name =
          tab.id === 'notifications' && liveNotificationCount > 0
            ? `${t('Notifications')} (${liveNotificationCount})`
            : t(tab.ariaLabel);
        return (
          <motion.button
            key={tab.id}
            type="button"
            id={`tab-${tab.id}`}
            role="tab"
            aria-selected={isSelected}
            aria-controls={`panel-${tab.id}`}
            aria-label={name}
            tabIndex={isSelected ? 0 : -1}
            className={`pill-tab${isSelected ? ' pill-tab--selected' : ''}`}
            onClick={() => props.onSelect(tab.id)}
            onKeyDown={(event) => onKeyDown(event, tab.id)}
            {...press}
          >
            <span className="pill-tab__icon" aria-hidden="true">
              <TabIcon id={tab.id} />
            </span>
            <span className="pill-tab__label">{t(tab.label)}</span>
            {showBadge && (
              <span className="pill-tab__badge" role="img" aria-label={`${liveNotificationCount} ${t('notifications')}`}>
                {liveNotificationCount > 9 ? '9+' : liveNotificationCount}
              </span>
            )}
          </motion.button>
        );
      })}
    </div>
  );
}
