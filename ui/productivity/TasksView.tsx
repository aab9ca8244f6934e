import { motion } from 'motion/react';
import { useState } from 'react';
import type { ProductivityActions } from './productivityActions';
import { cardEntrance } from './productivityMotion';
import type { Task } from './productivityState';
import { usePendingRemoval } from './usePendingRemoval';
import { keyedRecords, textField, type PanelLanguage, type Translate } from './viewText';

export interface TasksViewProps {
  tasks: readonly Task[];
  actions: Pick<ProductivityActions, 'addTask' | 'toggleTask' | 'removeTask' | 'clearCompletedTasks'>;
  t: Translate;
  language: PanelLanguage;
}

export function TasksView({ tasks, actions, t, language }: TasksViewProps) {
  const [input, setInput] = useState('');
  const removal = usePendingRemoval(actions.removeTask);
  const rows = keyedRecords(tasks);
  const completed = rows.filter(({ item }) => item.completed === true).length;
  const count = Array.isArray(tasks) ? tasks.length : 0;

  const add = () => {
    if (input.trim() === '') return;
    actions.addTask(input);
    setInput('');
  };

  return (
    <div className="prod-view">
      <div className="prod-form prod-form--row">
        <input
          className="prod-input"
          type="text"
          value={input}
          placeholder={t('Add task...')}
          aria-label={t('Add task...')}
          onChange={(event) => setInput(event.target.value)}
        />
        <button type="button" className="prod-button prod-button--primary" disabled={input.trim() === ''} onClick={add}>
          {t('Add')}
        </button>
      </div>
      <div className="prod-summary">
        <span>{language === 'tr' ? `${count} görev` : `${count} tasks`}</span>
        <button type="button" className="prod-link" onClick={actions.clearCompletedTasks}>
          {t('Clear completed')} ({completed})
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="prod-empty">{t('No tasks yet.')}</p>
      ) : (
        <ul className="prod-list">
          {rows.map(({ item, key }) => {
            const id = textField(item, 'id');
            const title = textField(item, 'title');
            const done = item.completed === true;
            const pending = removal.pending === id && id !== '';
            const removeText = pending ? t('confirm?') : t('remove');
            return (
              <motion.li key={key} className="prod-task" {...cardEntrance()}>
                <button
                  type="button"
                  role="checkbox"
                  aria-checked={done}
                  aria-label={title}
                  className="prod-task__toggle"
                  onClick={() => actions.toggleTask(id)}
                >
                  <span aria-hidden="true">{done ? '☑' : '☐'}</span>
                </button>
                <span className={`prod-task__title${done ? ' prod-task__title--done' : ''}`}>{title}</span>
                <button
                  type="button"
                  className={`prod-remove${pending ? ' prod-remove--pending' : ''}`}
                  aria-label={`${removeText} ${title}`}
                  onClick={() => removal.press(id)}
                  onBlur={() => removal.blur(id)}
                >
                  {removeText}
                </button>
              </motion.li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
