import type { BackupValidation, ImportMode, ProductivityModel } from './productivityModel';

// The spoken outcome of a backup action. These texts are deliberately not
// translated: they read the same in every language.

export type BackupAction = 'export' | 'preview' | 'apply';

const kMessages: Record<BackupAction, { valid: string; otherwise: string }> = {
  export: { valid: 'Productivity backup exported.', otherwise: 'Backup export failed.' },
  preview: { valid: 'Backup preview valid, ready to apply.', otherwise: 'Backup preview has conflicts.' },
  apply: { valid: 'Backup applied.', otherwise: 'Backup not applied.' },
};

function detail(result: BackupValidation | null): string {
  const conflicts = Array.isArray(result?.conflicts) ? result.conflicts : [];
  if (conflicts.length === 0) return ' Check your network or storage and try again.';
  const count = conflicts.length;
  const first = conflicts[0]?.message;
  const firstText = typeof first === 'string' && first !== '' ? ` ${first}` : '';
  return ` ${count} conflict${count === 1 ? '' : 's'}.${firstText} Review before applying.`;
}

export function backupMessage(action: BackupAction, result: BackupValidation | null): string {
  const texts = kMessages[action];
  if (result !== null && result.valid === true) return texts.valid;
  return texts.otherwise + detail(result);
}

export interface BackupHandlers {
  onExport: () => Promise<void>;
  onPreviewImport: () => Promise<void>;
  onApplyImport: () => Promise<void>;
}

/** The panel's three backup handlers: run the model's operation, then announce its outcome politely. */
export function createBackupHandlers(
  model: Pick<ProductivityModel, 'exportBackup' | 'importBackup'>,
  announce: (message: string) => void,
): BackupHandlers {
  const run = async (action: BackupAction, operation: () => Promise<BackupValidation | null>) => {
    announce(backupMessage(action, await operation()));
  };
  const importWith = (mode: ImportMode) => () => model.importBackup(mode);
  return {
    onExport: () => run('export', model.exportBackup),
    onPreviewImport: () => run('preview', importWith('preview')),
    onApplyImport: () => run('apply', importWith('apply')),
  };
}
