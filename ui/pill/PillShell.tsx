import { AnimatePresence, motion, useTransform } from 'motion/react';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type CSSProperties, type PointerEvent, type ReactNode } from 'react';
import { useClocks } from './clocks';
import { CompactContent } from './CompactContent';
import { ExpandedPanel } from './ExpandedPanel';
import { IdleIndicatorDots, dotsWidth } from './IdleIndicatorDots';
import { PillContextMenu } from './PillContextMenu';
import {
  BOOT_TARGET,
  MARKER_TARGET,
  normaliseVisibilityMode,
  pillTargetSize,
  windowSizeFor,
  type IndicatorFlags,
  type PillTarget,
} from './pillGeometry';
import { PillGestures } from './pillGestures';
import { ENTRY_SPRING, QUICK_EASE, panelFadeSeconds, usePillSprings, useReducedMotionFlag } from './pillMotion';
import type { PillStateMachine } from './pillStateMachine';
import type { PillTabId } from './pillTabs';
import type {
  PillAppearance,
  PillBatteryView,
  PillCompactViews,
  PillMediaView,
  PillNotificationsView,
  PillSettings,
  PillTabRenderers,
  PillTimerView,
  Translate,
} from './pillTypes';
import { identityTranslate } from './pillTypes';
import { useBootSequence } from './useBootSequence';
import { usePillStateMachine } from './usePillStateMachine';
import { useClickOutside, usePillKeyboard } from './usePillInput';
import { collapsedName } from './pillName';
import { useNotificationActions, type PillNotificationListProps } from './useNotificationActions';
import { usePillContextMenu } from './wiring/usePillContextMenu';
import { usePillWindow } from './wiring/usePillWindow';
import { useTabSelection } from './wiring/useTabSelection';
import { useWorkflowActions } from './wiring/useWorkflowActions';
import './PillShell.css';

export interface PillShellProps {
  settings: PillSettings;
  appearance: PillAppearance;
  /** The pill's model; the shell makes its own when none is given. Content producers feed its queue. */
  machine?: PillStateMachine;
  t?: Translate;
  /** The localiser's locale, used for the clocks. */
  locale?: string;
  timer?: PillTimerView | null;
  media?: PillMediaView | null;
  battery?: PillBatteryView | null;
  notifications?: PillNotificationsView | null;
  compactViews: PillCompactViews;
  /** Feature views of the panel's tabs; the notifications tab is the shell's frame around its list. */
  tabs: Omit<PillTabRenderers, 'notifications'>;
  /** What the notifications tab's frame needs beyond the live list. */
  notificationList: PillNotificationListProps;
  /** Adds a task for the "quick_add_task" workflow action. */
  onQuickAddTask?: (title: string) => void;
  /** Told of every change of the selected tab (for announcements); not called for the first selection. */
  onTabChange?: (id: PillTabId) => void;
  /** The announcer's live regions, drawn beside the surface. */
  liveRegions?: ReactNode;
  /** Keeps focus inside the open panel; answers a release that gives focus back. */
  focusTrap: (container: HTMLElement) => () => void;
}

const NO_NOTIFICATIONS: PillNotificationsView = {
  live: [],
  latest: null,
  phase: 'idle',
  isNew: false,
  clearLatest: () => undefined,
};

export function PillShell(props: PillShellProps) {
  const t = props.t ?? identityTranslate;
  const { settings, appearance } = props;
  const { machine, snapshot } = usePillStateMachine(props.machine);
  const reducedMotion = useReducedMotionFlag(settings.motion.reduced_motion_override);
  const visibilityMode = normaliseVisibilityMode(settings.behavior.visibility_mode);
  const notch = appearance.mode === 'notch';
  const notifications = props.notifications ?? NO_NOTIFICATIONS;
  const timer = props.timer ?? null;
  const media = props.media ?? null;
  const battery = props.battery ?? null;

  const { phase: bootPhase, target: bootTarget } = useBootSequence(machine, reducedMotion);
  const booting = snapshot.isBooting;
  const expanded = snapshot.isExpanded;
  const hovering = snapshot.isHovering;

  // Indicator flags and the two special forms, recomputed on every render.
  const indicators = settings.layout.idle_indicators;
  const flags: IndicatorFlags = {
    hasMedia: !!media?.isPlaying && !expanded && indicators.media,
    hasBattery: !!battery?.hasBattery && indicators.battery,
    hasNotifications:
      indicators.notifications &&
      notifications.live.length > 0 &&
      (notifications.phase === 'showing' || notifications.phase === 'idle'),
  };
  const marker = visibilityMode === 'hidden' && snapshot.isIdle;
  const popup =
    !expanded &&
    (notifications.phase === 'incoming' || notifications.phase === 'absorbing') &&
    notifications.latest !== null;

  // The surface's target: the boot sequence's while booting, then the size rule.
  let sized: PillTarget;
  if (bootPhase !== 'complete') {
    sized = bootTarget === 'dot' ? BOOT_TARGET : pillTargetSize(bootTarget, NO_FLAGS);
  } else if (marker) {
    sized = MARKER_TARGET;
  } else {
    sized = pillTargetSize(expanded ? 'expanded' : hovering ? 'hover' : 'idle', flags);
  }
  const springs = usePillSprings(
    { ...sized, topRadius: notch ? 0 : sized.radius },
    notch ? 0 : BOOT_TARGET.radius,
    reducedMotion,
  );
  const boxShadow = useTransform(
    springs.shadow,
    (s) => `0 4px 24px rgba(0, 0, 0, ${s}), 0 8px 48px rgba(0, 0, 0, ${s * 0.5}), ${TOP_HIGHLIGHT}`,
  );

  // The window follows the pill, with room for an open context menu.
  const menu = usePillContextMenu();
  usePillWindow(windowSizeFor({ expanded, hovering, visibilityMode, marker, popup, flags }), menu.bottom);

  const clocks = useClocks(!booting, expanded, {
    locale: props.locale ?? 'en',
    use24Hour: settings.clock.use_24_hour,
    showSeconds: settings.clock.show_seconds,
  });

  const { tabs, selected: selectedTab, select: selectTab, step: stepTab, edge: edgeTab } = useTabSelection(
    settings.layout.visible_tabs,
    props.onTabChange,
  );
  const collapse = useCallback(() => machine.handleClickOutside(), [machine]);
  const expand = useCallback(() => machine.expand(), [machine]);
  const dispatchAction = useWorkflowActions(machine, selectTab, props.onQuickAddTask);

  // Input.
  const pillRef = useRef<HTMLDivElement>(null);
  usePillKeyboard(pillRef, {
    isExpanded: () => machine.getSnapshot().isExpanded,
    expand,
    collapse,
    previousTab: () => stepTab(-1),
    nextTab: () => stepTab(1),
    firstTab: () => edgeTab('first'),
    lastTab: () => edgeTab('last'),
  });
  useClickOutside(pillRef, expanded, visibilityMode, collapse);

  const reducedRef = useRef(reducedMotion);
  reducedRef.current = reducedMotion;
  const [gestures] = useState(
    () =>
      new PillGestures({
        isReducedMotion: () => reducedRef.current,
        onLongPress: () => {
          const s = machine.getSnapshot();
          if (!s.isExpanded && (s.isHovering || s.isIdle)) machine.handleClick();
        },
        // Swipes on the collapsed pill are ignored, and the open panel keeps presses from reaching here.
        onSwipeLeft: () => undefined,
        onSwipeRight: () => undefined,
      }),
  );
  useEffect(() => () => gestures.dispose(), [gestures]);

  const onPointerLeave = () => {
    if (visibilityMode === 'always_open' && machine.getSnapshot().isExpanded) return;
    machine.handleMouseLeave();
  };
  const onSurfaceKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget || expanded) return;
    // Ctrl+Shift+Space belongs to the page-wide toggle; acting here too would undo it in the same keypress.
    if (event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      machine.expand();
    }
  };
  const pointer = (handler: (x: number, y: number) => void) => (event: PointerEvent) => {
    if (event.button === 0 || event.type === 'pointermove') handler(event.clientX, event.clientY);
  };

  const live = notifications.live;
  const { activate: activateNotification, renderTab: renderNotificationsTab } = useNotificationActions(
    live,
    props.notificationList,
  );
  const renderers: PillTabRenderers = { ...props.tabs, notifications: renderNotificationsTab };

  const name = expanded
    ? t('TORVEL Vaskelin - Expanded').replace('TORVEL', () => appearance.brandDisplayName)
    : marker
      ? t('TORVEL, click to open').replace('TORVEL', () => appearance.brandDisplayName)
      : collapsedName({ t, brand: appearance.brandDisplayName, clock: clocks.compact, timer, liveCount: live.length, battery });

  const dot = bootPhase === 'dot';
  const surfaceStyle = {
    width: springs.width,
    height: springs.height,
    borderTopLeftRadius: springs.topRadius,
    borderTopRightRadius: springs.topRadius,
    borderBottomLeftRadius: springs.bottomRadius,
    borderBottomRightRadius: springs.bottomRadius,
    boxShadow,
  };
  const themeVars = {
    '--pill-surface-primary': appearance.tokens.surfacePrimary,
    '--pill-surface-secondary': appearance.tokens.surfaceSecondary,
    '--pill-border': appearance.tokens.borderColor,
    '--pill-accent': appearance.effectiveAccent,
    '--pill-highlight':
      appearance.themePreset === 'zentobrix'
        ? appearance.tokens.accentGradient
        : 'linear-gradient(90deg, transparent, rgba(255,255,255,0.15) 50%, transparent)',
  } as CSSProperties;
  const timerShown = timer !== null && (timer.isActive || timer.isComplete);
  const compactViews = props.compactViews;

  return (
    <div className="pill-shell" style={themeVars}>
      <motion.div
        ref={pillRef}
        className="pill-anchor"
        initial={{ scale: 0, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        transition={reducedMotion ? QUICK_EASE : ENTRY_SPRING}
        onPointerEnter={() => machine.handleMouseEnter()}
        onPointerLeave={onPointerLeave}
        onContextMenu={menu.show}
      >
        <motion.div
          className={`pill-surface${dot ? ' pill-surface--dot' : ''}`}
          style={surfaceStyle}
          role={expanded ? 'dialog' : 'button'}
          aria-modal={expanded ? true : undefined}
          aria-expanded={expanded}
          aria-label={name}
          tabIndex={expanded ? -1 : 0}
          onClick={() => machine.handleClick()}
          onKeyDown={onSurfaceKeyDown}
          onPointerDown={pointer((x, y) => gestures.pointerDown(x, y))}
          onPointerMove={pointer((x, y) => gestures.pointerMove(x, y))}
          onPointerUp={pointer((x, y) => gestures.pointerUp(x, y))}
        >
          {!dot && <SurfaceOverlays />}
          {!booting && !expanded && (
            <CompactContent
              appearance={appearance}
              marker={marker}
              hovering={hovering}
              clockText={clocks.compact}
              hasMedia={flags.hasMedia}
              hasBattery={flags.hasBattery}
              hasNotifications={flags.hasNotifications}
              timer={timer}
              media={media}
              battery={battery}
              badge={{ count: live.length, appName: live[0]?.appName || 'App', isNew: notifications.isNew }}
              views={compactViews}
              dotsWidth={dotsWidth(snapshot.backgroundStates)}
            />
          )}
          {timerShown && !expanded && compactViews.edgeProgress({ timer: timer!, ...springs })}
          <AnimatePresence>
            {expanded && (
              <ExpandedPanel
                key="panel"
                appearance={appearance}
                t={t}
                tabs={tabs}
                selected={selectedTab}
                onSelect={selectTab}
                onCollapse={collapse}
                liveNotificationCount={live.length}
                clockText={clocks.expanded}
                dateText={clocks.date}
                showExpandedClock={settings.clock.show_expanded_clock}
                showDate={settings.clock.show_date}
                fadeSeconds={panelFadeSeconds(reducedMotion)}
                renderers={renderers}
                focusTrap={props.focusTrap}
              />
            )}
          </AnimatePresence>
        </motion.div>
        {!expanded && !booting && <IdleIndicatorDots states={snapshot.backgroundStates} t={t} />}
        {popup && (
          <div className="pill-incoming">
            {compactViews.notificationCard({
              notification: notifications.latest!,
              phase: notifications.phase,
              onDismiss: notifications.clearLatest,
              onActivate: activateNotification,
            })}
          </div>
        )}
      </motion.div>
      {props.liveRegions}
      {menu.open && (
        <PillContextMenu
          x={menu.x}
          y={menu.y}
          expanded={expanded}
          t={t}
          onClose={menu.close}
          onMeasured={menu.onMeasured}
          onQuit={menu.onQuit}
          onToggleExpand={() => dispatchAction('toggle_expand')}
          onOpenProductivity={() => dispatchAction('open_productivity_tab')}
          onPreviousTab={() => stepTab(-1)}
          onNextTab={() => stepTab(1)}
        />
      )}
    </div>
  );
}

// The surface's inner top highlight: white at 10 % moved down 1 px and blurred by 1 px, written as the two rows that
// blur leaves at a straight edge (84 % and 16 % of its colour). An inset shadow with a blur is painted through an
// offscreen filter over the whole surface, again for every frame of a size spring: on the processor that was about
// half a second for each opening of the panel. Unblurred inset shadows are plain fills.
const TOP_HIGHLIGHT = 'inset 0 1px 0 rgba(255, 255, 255, 0.084), inset 0 2px 0 rgba(255, 255, 255, 0.016)';

const NO_FLAGS: IndicatorFlags = { hasMedia: false, hasBattery: false, hasNotifications: false };

function SurfaceOverlays() {
  return (
    <>
      <span className="pill-surface__sheen" aria-hidden="true" />
      <span className="pill-surface__hairline" aria-hidden="true" />
      <span className="pill-surface__highlight" aria-hidden="true" />
    </>
  );
}
