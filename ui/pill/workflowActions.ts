// The UI half of workflow actions: applying an action to the pill, and dispatching one from the pill's own
// menu so that it takes effect exactly once whether or not a host is attached.

import { hostApi, isBridgeAvailable, type WorkflowActionEvent } from '../bridge';
import { isPillTabId, type PillTabId } from './pillTabs';

export interface WorkflowTargets {
  isExpanded(): boolean;
  expand(): void;
  collapse(): void;
  selectTab(id: PillTabId): void;
  /** Adds a task with no due time; absent until a productivity model is wired in. */
  addQuickTask?: (title: string) => void;
}

const TAB_BY_ACTION: Record<string, PillTabId> = {
  open_timer_tab: 'timer',
  open_media_tab: 'media',
  open_notifications_tab: 'notifications',
  open_settings_tab: 'settings',
  open_prism_tab: 'prism',
  open_productivity_tab: 'productivity',
};

export const QUICK_TASK_TITLE_LIMIT = 120;

export function quickTaskTitle(args: unknown): string {
  const given =
    args !== null && typeof args === 'object' && typeof (args as { title?: unknown }).title === 'string'
      ? (args as { title: string }).title
      : 'Quick task';
  // Cut by code points so a title never ends in half of a surrogate pair.
  return Array.from(given.trim()).slice(0, QUICK_TASK_TITLE_LIMIT).join('');
}

export function applyWorkflowAction(event: Pick<WorkflowActionEvent, 'id' | 'args'>, targets: WorkflowTargets): void {
  if (event.id === 'toggle_expand') {
    if (targets.isExpanded()) targets.collapse();
    else targets.expand();
    return;
  }
  if (event.id === 'quick_add_task') {
    const title = quickTaskTitle(event.args);
    if (title !== '') targets.addQuickTask?.(title);
    targets.expand();
    targets.selectTab('productivity');
    return;
  }
  const tab = TAB_BY_ACTION[event.id];
  if (tab !== undefined && isPillTabId(tab)) {
    targets.expand();
    targets.selectTab(tab);
  }
}

/**
 * Sends an action through the host, which echoes it back as a "workflow-action" event that the subscribed
 * handler applies. Without a host, or when the host refuses, the action is applied here at once instead.
 */
export async function dispatchWorkflowAction(
  id: string,
  args: unknown,
  apply: (event: WorkflowActionEvent) => void,
): Promise<void> {
  const record: WorkflowActionEvent = { id, args: args ?? null, source: 'ui', timestamp: Date.now() };
  if (!isBridgeAvailable()) {
    apply(record);
    return;
  }
  try {
    await hostApi.dispatchWorkflowAction(id, args ?? null);
  } catch {
    apply(record);
  }
}
