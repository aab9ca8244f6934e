// Tasks, notes and agenda events, their backup, and the productivity tab.
//
// Shell wiring: const { model, state } = useProductivity();
//   <ProductivityPanel state={state} actions={model} {...createBackupHandlers(model, announcePolitely)}
//                      t={t} language={language} locale={locale} />
//   quick_add_task workflow action: the pill cuts the title (see quickTaskTitle in ui/pill) and calls model.addTask(title).
//   Prism context: productivitySummary(state, Date.now()).

export { ProductivityModel } from './productivityModel';
export type {
  BackupConflict,
  BackupImportResult,
  BackupValidation,
  ImportMode,
  ProductivityModelOptions,
  ProductivitySnapshotEnvelope,
} from './productivityModel';
export {
  PRODUCTIVITY_STORAGE_KEY,
  PRODUCTIVITY_SCHEMA_VERSION,
  productivitySummary,
  readStoredState,
} from './productivityState';
export type {
  AgendaEvent,
  BackupStatus,
  Note,
  ProductivityState,
  ProductivitySummary,
  Task,
  TaskPriority,
} from './productivityState';
export { useProductivity } from './useProductivity';
export { backupMessage, createBackupHandlers } from './backupMessages';
export type { BackupAction, BackupHandlers } from './backupMessages';
export { ProductivityPanel } from './ProductivityPanel';
export type { ProductivityPanelProps } from './ProductivityPanel';
export type { ProductivityActions } from './productivityActions';
