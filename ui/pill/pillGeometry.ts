// Size arithmetic of the pill surface and of the window that holds it. Pure functions so the tables can be
// checked without rendering anything.

export type VisibilityMode = 'auto' | 'hidden' | 'always_open';
export type PillMode = 'island' | 'notch';
export type SizedState = 'idle' | 'hover' | 'expanded';

export interface IndicatorFlags {
  hasMedia: boolean;
  hasBattery: boolean;
  hasNotifications: boolean;
}

export interface PillTarget {
  width: number;
  height: number;
  radius: number;
  shadow: number;
}

export interface Size {
  width: number;
  height: number;
}

export const BOOT_TARGET: PillTarget = { width: 8, height: 8, radius: 4, shadow: 0.2 };
export const MARKER_TARGET: PillTarget = { width: 64, height: 24, radius: 12, shadow: 0.2 };

const BASE: Record<SizedState, PillTarget> = {
  idle: { width: 120, height: 36, radius: 18, shadow: 0.2 },
  hover: { width: 160, height: 40, radius: 20, shadow: 0.25 },
  expanded: { width: 380, height: 340, radius: 28, shadow: 0.35 },
};

/** Any stored value other than the two known ones behaves as "auto". */
export function normaliseVisibilityMode(value: unknown): VisibilityMode {
  return value === 'hidden' || value === 'always_open' ? value : 'auto';
}

export function pillTargetSize(state: SizedState, flags: IndicatorFlags): PillTarget {
  const base = BASE[state];
  if (state === 'expanded') return { ...base };
  const idle = state === 'idle';
  let extra = 0;
  if (flags.hasMedia) extra += 32;
  if (flags.hasBattery) extra += idle ? 28 : 40;
  if (flags.hasNotifications) extra += idle ? 50 : 40;
  if (idle && flags.hasBattery && flags.hasNotifications) extra -= 2;
  return { ...base, width: base.width + extra };
}

export interface WindowSizeInputs {
  expanded: boolean;
  hovering: boolean;
  visibilityMode: VisibilityMode;
  marker: boolean;
  popup: boolean;
  flags: IndicatorFlags;
}

const SIDE_ROOM = 60;
const POPUP_MIN_WIDTH = 420;
const POPUP_EXTRA_HEIGHT = 160;
const EXPANDED_EXTRA_HEIGHT = 100;

/**
 * The window the pill needs. The 60 px of spare width let an idle pill grow to its hover size without a new
 * window size, so only mode "hidden" (whose idle form is the small marker) resizes the window on hover.
 */
export function windowSizeFor(inputs: WindowSizeInputs): Size {
  const hiddenHover = inputs.visibilityMode === 'hidden' && inputs.hovering;
  let contentWidth: number;
  let contentHeight: number;
  if (inputs.expanded) {
    contentWidth = BASE.expanded.width;
    contentHeight = BASE.expanded.height;
  } else if (hiddenHover) {
    contentWidth = pillTargetSize('hover', inputs.flags).width;
    contentHeight = BASE.hover.height;
  } else if (inputs.marker) {
    contentWidth = MARKER_TARGET.width;
    contentHeight = MARKER_TARGET.height;
  } else {
    contentWidth = pillTargetSize('idle', inputs.flags).width;
    contentHeight = BASE.idle.height;
  }
  let width = contentWidth + SIDE_ROOM;
  let height = contentHeight;
  if (inputs.expanded) height += EXPANDED_EXTRA_HEIGHT;
  else if (inputs.popup) height += POPUP_EXTRA_HEIGHT;
  if (inputs.popup) width = Math.max(width, POPUP_MIN_WIDTH);
  return { width, height };
}
