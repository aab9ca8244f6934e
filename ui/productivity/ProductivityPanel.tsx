import { useState } from 'react';
import { AgendaView } from './AgendaView';
import { NotesView } from './NotesView';
import type { ProductivityActions } from './productivityActions';
import type { BackupStatus, ProductivityState } from './productivityState';
import { TasksView } from './TasksView';
import { identity, type PanelLanguage, type Translate } from './viewText';
import './ProductivityPanel.css';

export interface ProductivityPanelProps {
  state: ProductivityState;
  actions: ProductivityActions;
  /** Backup handlers: started on a press and not waited for; they announce their own outcome. */
  onExport: () => unknown;
  onPreviewImport: () => unknown;
  onApplyImport: () => unknown;
  /** The localiser's lookup; English as written by default. */
  t?: Translate;
  language?: PanelLanguage;
  /** Locale for dates and times ("en-US", "tr-TR"). */
  locale?: string;
}

type View = 'tasks' | 'notes' | 'agenda';

const VIEWS: ReadonlyArray<{ id: View; label: string }> = [
  { id: 'tasks', label: 'Tasks' },
  { id: 'notes', label: 'Notes' },
  { id: 'agenda', label: 'Agenda' },
];

const STATUS_TEXT: Record<BackupStatus, string | null> = {
  idle: null,
  loading: 'Working…',
  conflict: 'Sync conflict',
  degraded: 'Backup unavailable',
};

// A handler's failure is its own business; the panel only starts it.
function start(handler: () => unknown): () => void {
  return () => {
    try {
      Promise.resolve(handler()).catch(() => undefined);
    } catch {
      // ignored, as a rejected handler would be
    }
  };
}

/** The productivity tab: tasks, notes and agenda, the backup status and the backup buttons. */
export function ProductivityPanel(props: ProductivityPanelProps) {
  const t = props.t ?? identity;
  const language = props.language ?? 'en';
  const [view, setView] = useState<View>('tasks');
  const statusText = STATUS_TEXT[props.state.status] ?? null;

  return (
    <div className="prod-panel">
      <div className="prod-header">
        <div className="prod-selector" role="group" aria-label={t('Productivity')}>
          {VIEWS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              className={`prod-selector__part${view === entry.id ? ' prod-selector__part--selected' : ''}`}
              aria-pressed={view === entry.id}
              onClick={() => setView(entry.id)}
            >
              {t(entry.label)}
            </button>
          ))}
        </div>
        <span className="prod-status" role="status">
          {statusText === null ? '' : t(statusText)}
        </span>
      </div>
      <div className="prod-body">
        {view === 'tasks' && <TasksView tasks={props.state.tasks} actions={props.actions} t={t} language={language} />}
        {view === 'notes' && (
          <NotesView notes={props.state.notes} actions={props.actions} t={t} onEdit={() => setView('notes')} />
        )}
        {view === 'agenda' && (
          <AgendaView events={props.state.calendarEvents} actions={props.actions} t={t} locale={props.locale ?? 'en-US'} />
        )}
      </div>
      <div className="prod-footer">
        <button type="button" className="prod-button" onClick={start(props.onExport)}>
          {t('Export')}
        </button>
        <button type="button" className="prod-button" onClick={start(props.onPreviewImport)}>
          {t('Preview import')}
        </button>
        <button type="button" className="prod-button" onClick={start(props.onApplyImport)}>
          {t('Apply import')}
        </button>
      </div>
    </div>
  );
}
