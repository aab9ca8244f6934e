// The pill: its model, shell, placement and panel. See pillTypes.ts for the props the shell takes and
// pillStateMachine.ts for the content-queue API the timer, media and notification producers call.
// PillApp (wiring/) is the pill with every feature model, one hook per feature coupling; main.tsx mounts it.

export { PillShell } from './PillShell';
export { PillApp } from './wiring/PillApp';
export { collapsedName } from './pillName';
export type { PillShellProps } from './PillShell';
export { PlacementRoot, FULLSCREEN_SLIDE_PX } from './PlacementRoot';
export {
  PillStateMachine,
  createContentState,
  TIMER_ALERT,
  MEDIA_ACTIVE,
  NOTIFICATION,
  TIMER_RUNNING,
  IDLE,
} from './pillStateMachine';
export type {
  PillState,
  PillSnapshot,
  ContentState,
  ContentStateType,
  ContentPayload,
  TimerRunningPayload,
  TimerAlertPayload,
} from './pillStateMachine';
export { usePillStateMachine } from './usePillStateMachine';
export { pillTargetSize, windowSizeFor, normaliseVisibilityMode } from './pillGeometry';
export type { VisibilityMode, PillMode, IndicatorFlags } from './pillGeometry';
export { PILL_TABS, TAB_ANNOUNCE_NAMES, visibleTabs, cycleTab } from './pillTabs';
export type { PillTab, PillTabId } from './pillTabs';
export { applyWorkflowAction, dispatchWorkflowAction, quickTaskTitle } from './workflowActions';
export type { WorkflowTargets } from './workflowActions';
export { formatRemaining } from './CompactContent';
export { SYSTEM_REDUCED_MOTION_AT_START, useReducedMotionFlag } from './pillMotion';
export type * from './pillTypes';
export { identityTranslate } from './pillTypes';
export type { PillNotificationListProps } from './useNotificationActions';
export { CLEAR_ALL_LIMIT } from './useNotificationActions';
export type { NotificationListSeam, NotificationsView } from './NotificationsTabFrame';
export {
  PRISM_ACTIVE_APP_KEY,
  usePrismActiveApp,
  readPrismActiveApp,
  writePrismActiveApp,
  PauseOtherSessionsRule,
} from './shellCouplings';
