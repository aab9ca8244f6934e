import { motion } from 'motion/react';
import { useState } from 'react';
import type { ProductivityActions } from './productivityActions';
import { cardEntrance } from './productivityMotion';
import { CONTENT_LIMIT, TITLE_LIMIT, isPlainObject, type Note } from './productivityState';
import { usePendingRemoval } from './usePendingRemoval';
import { keyedRecords, textField, type Translate } from './viewText';

export interface NotesViewProps {
  notes: readonly Note[];
  actions: Pick<ProductivityActions, 'addNote' | 'updateNote' | 'removeNote'>;
  t: Translate;
  /** Called when a note is taken into the editor, so the panel shows this view. */
  onEdit?: () => void;
}

export function NotesView({ notes, actions, t, onEdit }: NotesViewProps) {
  const [title, setTitle] = useState('');
  const [content, setContent] = useState('');
  const [editingId, setEditingId] = useState<string | null>(null);
  const removal = usePendingRemoval(actions.removeNote);
  const rows = keyedRecords(notes);

  const save = () => {
    if (title.trim() === '') return;
    // A note removed while it was being edited is saved as a new one.
    const edited = editingId === null ? undefined : notes.find((note) => isPlainObject(note) && note.id === editingId);
    if (edited) actions.updateNote({ ...edited, title, content });
    else actions.addNote(title, content);
    setEditingId(null);
    setTitle('');
    setContent('');
  };

  const edit = (item: Record<string, unknown>) => {
    setTitle(textField(item, 'title'));
    setContent(textField(item, 'content'));
    setEditingId(textField(item, 'id'));
    onEdit?.();
  };

  return (
    <div className="prod-view">
      <div className="prod-form">
        <input
          className="prod-input"
          type="text"
          value={title}
          maxLength={TITLE_LIMIT}
          placeholder={t('Note title...')}
          aria-label={t('Note title...')}
          onChange={(event) => setTitle(event.target.value)}
        />
        <textarea
          className="prod-input prod-textarea"
          value={content}
          maxLength={CONTENT_LIMIT}
          placeholder={t('Write note...')}
          aria-label={t('Write note...')}
          onChange={(event) => setContent(event.target.value)}
        />
        <button type="button" className="prod-button prod-button--primary" disabled={title.trim() === ''} onClick={save}>
          {editingId !== null ? t('Update note') : t('Save note')}
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="prod-empty">{t('No notes yet.')}</p>
      ) : (
        <ul className="prod-list">
          {rows.map(({ item, key }) => {
            const id = textField(item, 'id');
            const noteTitle = textField(item, 'title');
            const noteContent = textField(item, 'content');
            const pending = removal.pending === id && id !== '';
            const removeText = pending ? t('confirm?') : t('remove');
            return (
              <motion.li key={key} className="prod-card" {...cardEntrance()}>
                <div className="prod-card__head">
                  <span className="prod-card__title" title={noteTitle}>
                    {noteTitle}
                  </span>
                  <button
                    type="button"
                    className="prod-link"
                    aria-label={`${t('Edit')} ${noteTitle}`}
                    onClick={() => edit(item)}
                  >
                    {t('Edit')}
                  </button>
                  <button
                    type="button"
                    className={`prod-remove${pending ? ' prod-remove--pending' : ''}`}
                    aria-label={`${removeText} ${noteTitle}`}
                    onClick={() => removal.press(id)}
                    onBlur={() => removal.blur(id)}
                  >
                    {removeText}
                  </button>
                </div>
                <p className={`prod-card__body${noteContent === '' ? ' prod-card__body--empty' : ''}`}>
                  {noteContent === '' ? t('Empty note') : noteContent}
                </p>
              </motion.li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
