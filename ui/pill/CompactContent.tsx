import { AnimatePresence, motion } from 'motion/react';
import type { ReactNode } from 'react';
import { SLOT_SPRING, badgeMotion, slotMotion, SYSTEM_REDUCED_MOTION_AT_START, QUICK_EASE } from './pillMotion';
import type {
  PillAppearance,
  PillBatteryView,
  PillCompactViews,
  PillMediaView,
  PillTimerView,
} from './pillTypes';
import { accentWithAlpha } from './accentGlow';
import './CompactContent.css';

/** Minutes (at least two digits) and seconds, as the timer shows them everywhere. */
export function formatRemaining(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  const minutes = Math.floor(seconds / 60);
  return `${String(minutes).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;
}

export function rightZoneWidth(hasBattery: boolean, hasNotifications: boolean, hovering: boolean): number {
  if (hasBattery && hasNotifications) return hovering ? 74 : 48;
  if (hasBattery) return hovering ? 48 : 22;
  if (hasNotifications) return 28;
  return 0;
}

export interface CompactContentProps {
  appearance: PillAppearance;
  marker: boolean;
  hovering: boolean;
  clockText: string;
  hasMedia: boolean;
  hasBattery: boolean;
  hasNotifications: boolean;
  timer: PillTimerView | null;
  media: PillMediaView | null;
  battery: PillBatteryView | null;
  badge: { count: number; appName: string; isNew: boolean };
  views: PillCompactViews;
  /** Room kept free at the right edge for the indicator dots drawn over it. */
  dotsWidth: number;
}

/** The collapsed pill's contents: the marker in mode "hidden", otherwise media, clock or timer, and status. */
export function CompactContent(props: CompactContentProps) {
  if (props.marker) return <Marker appearance={props.appearance} />;
  const { views } = props;
  const timerShown = props.timer !== null && (props.timer.isActive || props.timer.isComplete);
  const right = rightZoneWidth(props.hasBattery, props.hasNotifications, props.hovering);
  const zoneTransition = SYSTEM_REDUCED_MOTION_AT_START ? QUICK_EASE : SLOT_SPRING;
  return (
    <div
      className="pill-compact"
      aria-hidden="true"
      style={props.dotsWidth > 0 && right === 0 ? { paddingRight: Math.max(16, props.dotsWidth + 12) } : undefined}
    >
      <motion.div
        className="pill-compact__media"
        initial={false}
        animate={{ width: props.hasMedia ? 32 : 0 }}
        transition={zoneTransition}
      >
        <AnimatePresence initial={false}>
          {props.hasMedia && props.media && (
            <motion.div key="bars" className="pill-compact__slot" {...slotMotion('left')}>
              {views.mediaBars(props.media)}
            </motion.div>
          )}
        </AnimatePresence>
      </motion.div>
      <div className="pill-compact__centre">
        <AnimatePresence mode="wait" initial={false}>
          {timerShown ? (
            <motion.div key="timer" className="pill-compact__slot" {...slotMotion('centre')}>
              {views.timerDisplay(props.timer!)}
            </motion.div>
          ) : (
            <motion.div key="clock" className="pill-compact__slot" {...slotMotion('centre')}>
              <ClockText text={props.clockText} accent={props.appearance.effectiveAccent} />
            </motion.div>
          )}
        </AnimatePresence>
      </div>
      <motion.div
        className="pill-compact__right"
        initial={false}
        animate={{ width: right }}
        transition={zoneTransition}
      >
        <AnimatePresence initial={false}>
          {props.hasBattery && props.battery && (
            <motion.div key="battery" className="pill-compact__slot" {...slotMotion('right')}>
              {views.batteryIndicator(props.battery, props.hovering)}
            </motion.div>
          )}
          {props.hasNotifications && (
            <motion.div key="badge" className="pill-compact__slot" {...badgeMotion()}>
              {views.notificationBadge(props.badge)}
            </motion.div>
          )}
        </AnimatePresence>
      </motion.div>
    </div>
  );
}

function ClockText({ text, accent }: { text: string; accent: string }) {
  if (text === '') return <span className="pill-clock" />;
  const first = Array.from(text)[0]!;
  return (
    <span className="pill-clock">
      <span className="pill-clock__lead" style={{ color: accent, textShadow: `0 0 10px ${accentWithAlpha(accent, 0.5)}` }}>
        {first}
      </span>
      <span className="pill-clock__rest">{text.slice(first.length)}</span>
    </span>
  );
}

function Marker({ appearance }: { appearance: PillAppearance }) {
  const zentobrix = appearance.themePreset === 'zentobrix';
  const circle: ReactNode = appearance.logoDataUrl ? (
    <img className="pill-marker__logo" src={appearance.logoDataUrl} alt="" draggable={false} />
  ) : (
    <span className="pill-marker__initials">{appearance.brandInitials}</span>
  );
  return (
    <div className="pill-marker" aria-hidden="true">
      <span
        className="pill-marker__circle"
        style={{ background: zentobrix ? appearance.tokens.accentGradient : appearance.effectiveAccent }}
      >
        {circle}
      </span>
      <span className={`pill-marker__name${zentobrix && !appearance.logoDataUrl ? ' pill-gradient-text' : ''}`}>
        {appearance.brandDisplayName}
      </span>
    </div>
  );
}
