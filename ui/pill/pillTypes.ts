// The seam between the pill and the rest of the UI: the data the shell reads and the views it places.
// Feature models stay outside the pill; whoever mounts the shell hands it plain data and render functions.

import type { MotionValue } from 'motion/react';
import type { ReactNode } from 'react';
import type { PillMode } from './pillGeometry';
import type { PillTabId } from './pillTabs';

/** The settings fields the pill reads (a structural subset of the settings record). */
export interface PillSettings {
  behavior: { visibility_mode: string };
  clock: { use_24_hour: boolean; show_seconds: boolean; show_date: boolean; show_expanded_clock: boolean };
  layout: {
    visible_tabs: Partial<Record<PillTabId, boolean>>;
    idle_indicators: { media: boolean; battery: boolean; notifications: boolean };
  };
  motion: { reduced_motion_override: string };
}

export interface PillThemeTokens {
  surfacePrimary: string;
  surfaceSecondary: string;
  borderColor: string;
  accentGradient: string;
}

/** The active look, already resolved from the appearance record and the effective accent. */
export interface PillAppearance {
  mode: PillMode;
  themePreset: 'torvel' | 'zentobrix';
  logoDataUrl: string;
  brandDisplayName: string;
  brandInitials: string;
  effectiveAccent: string;
  tokens: PillThemeTokens;
}

export interface PillTimerView {
  isActive: boolean;
  isComplete: boolean;
  isPaused: boolean;
  remainingSeconds: number;
  label: string;
  /** The remaining fraction, 0 to 1. */
  progress: number;
}

export interface PillMediaView {
  isPlaying: boolean;
  title: string;
}

export interface PillBatteryView {
  hasBattery: boolean;
  percent: number;
  isCharging: boolean;
}

/** A notification in the UI's own form (the host's record with `appName`, and no `aumid` when it had none). */
export interface PillNotification {
  id: number;
  appName: string;
  title: string;
  body: string;
  timestamp: number;
  aumid?: string;
}

export type NotificationPhase = 'idle' | 'incoming' | 'absorbing' | 'showing';

export interface PillNotificationsView {
  live: readonly PillNotification[];
  latest: PillNotification | null;
  phase: NotificationPhase;
  isNew: boolean;
  /** Dismissing the incoming card clears the latest notification. */
  clearLatest: () => void;
}

/** Views of the collapsed pill, supplied by the features. */
export interface PillCompactViews {
  timerDisplay: (timer: PillTimerView) => ReactNode;
  mediaBars: (media: PillMediaView) => ReactNode;
  batteryIndicator: (battery: PillBatteryView, hovering: boolean) => ReactNode;
  notificationBadge: (badge: { count: number; appName: string; isNew: boolean }) => ReactNode;
  notificationCard: (card: {
    notification: PillNotification;
    phase: NotificationPhase;
    onDismiss: () => void;
    onActivate: (id: number) => void;
  }) => ReactNode;
  /** Drawn over the surface while a timer is active or complete; follows the animated size. */
  edgeProgress: (edge: {
    timer: PillTimerView;
    width: MotionValue<number>;
    height: MotionValue<number>;
    topRadius: MotionValue<number>;
    bottomRadius: MotionValue<number>;
  }) => ReactNode;
}

/** What every tab view is given by the panel, besides the feature data the lead closes over. */
export interface PillTabContext {
  selectTab: (id: PillTabId) => void;
  collapse: () => void;
  t: (text: string) => string;
}

export type PillTabRenderers = Record<PillTabId, (context: PillTabContext) => ReactNode>;

/** Localised text lookup: the English text is the key. */
export type Translate = (text: string) => string;

export const identityTranslate: Translate = (text) => text;
