// The UI side of the command bridge and the services every feature shares.
//
// Commands: invokeCommand(cmd, args?, { timeoutMs?, silent? }) answers the
// host's result, null at once without a host; a host failure rejects with the
// host's error text (a string), a time-out with CommandTimeoutError. Use
// errorMessage(e) to get the text of either. isBridgeAvailable() tells whether a
// host is attached (commands answering null succeed and "no host" look alike).
// Events: listenHostEvent, or subscribeHostEvent / useHostEvent for a
// subscription owned for a whole life. Polling: AdaptivePollingScheduler +
// VisibilityPollLoop; FeatureHealthTracker for per-feature failures.

export { invokeCommand, isBridgeAvailable, errorMessage, CommandTimeoutError, kDefaultCommandTimeoutMs } from './invoke';
export type { InvokeOptions } from './invoke';
export { hostApi } from './hostApi';
export type { HostApi } from './hostApi';
export { getCapabilities, capabilitiesFromUserAgent, kFallbackCapabilities } from './capabilities';
export { listenHostEvent, subscribeHostEvent, subscribeWorkflowActions, useHostEvent } from './events';
export type { HostEvent, HostEventSubscription } from './events';
export { createLogger } from './logger';
export type { Logger, LogLevel } from './logger';
export { AdaptivePollingScheduler, kDefaultSchedulerConfig } from './scheduler';
export type { ActivityLevel, SchedulerConfig } from './scheduler';
export { VisibilityPollLoop } from './pollLoop';
export type { VisibilityPollLoopOptions } from './pollLoop';
export { FeatureHealthTracker, kDefaultFeatureHealthOptions } from './featureHealth';
export type { FeatureHealth, FeatureHealthOptions, FeatureStatus } from './featureHealth';
export {
  readStorage,
  writeStorage,
  removeStorage,
  isDocumentVisible,
  onVisibilityChange,
  prefersReducedMotion,
  onReducedMotionChange,
  userLanguages,
  userAgentText,
  isNetworkOnline,
  onNetworkChange,
} from './webview';
export type * from './hostTypes';
