import { useCallback, useEffect, useRef } from 'react';
import { subscribeWorkflowActions, type WorkflowActionEvent } from '../../bridge';
import type { PillStateMachine } from '../pillStateMachine';
import type { PillTabId } from '../pillTabs';
import { applyWorkflowAction, dispatchWorkflowAction } from '../workflowActions';

/**
 * Workflow actions for the pill: applied from the host's event, or here when dispatching found no host.
 * Answers the dispatcher for the pill's own menu.
 */
export function useWorkflowActions(
  machine: PillStateMachine,
  selectTab: (id: PillTabId) => void,
  onQuickAddTask?: (title: string) => void,
): (id: string) => void {
  const applyAction = useCallback(
    (event: Pick<WorkflowActionEvent, 'id' | 'args'>) =>
      applyWorkflowAction(event, {
        isExpanded: () => machine.getSnapshot().isExpanded,
        expand: () => machine.expand(),
        collapse: () => machine.handleClickOutside(),
        selectTab,
        addQuickTask: onQuickAddTask,
      }),
    [machine, selectTab, onQuickAddTask],
  );
  const latestApply = useRef(applyAction);
  latestApply.current = applyAction;
  useEffect(() => {
    const subscription = subscribeWorkflowActions((event) => latestApply.current(event));
    return () => subscription.dispose();
  }, []);
  return (id: string) => void dispatchWorkflowAction(id, null, (event) => latestApply.current(event));
}
