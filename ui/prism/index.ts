// The Prism assistant: model, context builder, action runner and panel.
export { PrismModel, loadMessages, loadActionMode, failureMessage } from './prismModel';
export {
  MESSAGES_KEY,
  ACTION_MODE_KEY,
  MESSAGE_LIMIT,
  CHAT_TIMEOUT_MS,
  API_KEY_MISSING,
  NO_SECURE_STORAGE_ERROR,
} from './prismModel';
export type { PrismState, PrismModelOptions } from './prismModel';
export { usePrismModel } from './usePrismModel';
export type { PrismModelHandle } from './usePrismModel';
export { buildContextBlocks, detectIntents, CONTEXT_BUDGET } from './contextBuilder';
export type { PrismIntent } from './contextBuilder';
export { actionConfidence, CONFIDENCE_THRESHOLD } from './actionConfidence';
export { createPrismActionRunner, runProposedActions, usePrismAutoRun } from './actionRunner';
export type { PrismActionHandlers, PrismActionRunner } from './actionRunner';
export { PrismPanel } from './PrismPanel';
export type { PrismPanelProps } from './PrismPanel';
export type * from './prismTypes';
