import { useMemo, type ReactNode } from 'react';
import { createBackupHandlers } from '../../productivity/backupMessages';
import type { ProductivityModel } from '../../productivity/productivityModel';
import { productivitySummary, type ProductivitySummary } from '../../productivity/productivityState';
import { useProductivity } from '../../productivity/useProductivity';
import { ProductivityPanel } from './tabViews';
import type { PillTabContext } from '../pillTypes';

export interface ProductivityWiring {
  model: ProductivityModel;
  /** Counts for the assistant's context; upcoming events are those starting now or later. */
  summary: () => ProductivitySummary;
  /** Adds the task of the "quick_add_task" workflow action. */
  addQuickTask: (title: string) => void;
  renderTab: (context: PillTabContext) => ReactNode;
}

/** Tasks, notes and agenda: the productivity tab, its backup buttons that announce their outcome, and quick tasks. */
export function useProductivityWiring(options: {
  announce: (message: string) => void;
  language: 'en' | 'tr';
  locale: string;
}): ProductivityWiring {
  const { model, state } = useProductivity();
  const { announce } = options;
  const backup = useMemo(() => createBackupHandlers(model, (message) => announce(message)), [model, announce]);

  const renderTab = (context: PillTabContext) => (
    <ProductivityPanel
      state={state}
      actions={model}
      onExport={backup.onExport}
      onPreviewImport={backup.onPreviewImport}
      onApplyImport={backup.onApplyImport}
      t={context.t}
      language={options.language}
      locale={options.locale}
    />
  );

  return {
    model,
    summary: () => productivitySummary(state, Date.now()),
    addQuickTask: model.addTask,
    renderTab,
  };
}
