import { motion } from 'motion/react';
import { useId, useState } from 'react';
import type { ProductivityActions } from './productivityActions';
import { cardEntrance } from './productivityMotion';
import type { AgendaEvent } from './productivityState';
import { keyedRecords, textField, type Translate } from './viewText';

export interface AgendaViewProps {
  events: readonly AgendaEvent[];
  actions: Pick<ProductivityActions, 'addAgendaEvent'>;
  t: Translate;
  locale: string;
}

export const AGENDA_TIME_ERROR = 'Pick a start and end time; end must be after start.';

/** A local date-time field's value ("2025-03-01T09:30") in milliseconds, or NaN when it cannot be read. */
export function readLocalDateTime(value: string): number {
  const match = /^(\d{4,})-(\d{2})-(\d{2})T\d{2}:\d{2}(:\d{2}(\.\d{1,3})?)?$/.exec(value);
  if (!match) return Number.NaN;
  // A date and time without an offset is read in the local time zone.
  const date = new Date(value);
  // A day the month does not have (the 30th of February) would roll over into the next month.
  if (date.getDate() !== Number(match[3]) || date.getMonth() !== Number(match[2]) - 1) return Number.NaN;
  return date.getTime();
}

function formatter(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  try {
    return new Intl.DateTimeFormat(locale, options);
  } catch {
    return new Intl.DateTimeFormat('en-US', options);
  }
}

function formatSpan(startsAt: unknown, endsAt: unknown, locale: string): string {
  const dateTime = formatter(locale, { dateStyle: 'medium', timeStyle: 'short' });
  const time = formatter(locale, { timeStyle: 'short' });
  const show = (value: unknown, format: Intl.DateTimeFormat) =>
    typeof value === 'number' && Number.isFinite(value) ? format.format(value) : '';
  return `${show(startsAt, dateTime)} - ${show(endsAt, time)}`;
}

export function AgendaView({ events, actions, t, locale }: AgendaViewProps) {
  const [title, setTitle] = useState('');
  const [start, setStart] = useState('');
  const [end, setEnd] = useState('');
  const [error, setError] = useState('');
  const errorId = useId();
  const rows = keyedRecords(events);

  const add = () => {
    const startsAt = readLocalDateTime(start);
    const endsAt = readLocalDateTime(end);
    if (title.trim() === '' || Number.isNaN(startsAt) || Number.isNaN(endsAt) || !(endsAt > startsAt)) {
      setError(t(AGENDA_TIME_ERROR));
      return;
    }
    actions.addAgendaEvent(title, startsAt, endsAt);
    setError('');
    setTitle('');
    setStart('');
    setEnd('');
  };

  return (
    <div className="prod-view">
      <div className="prod-form">
        <input
          className="prod-input"
          type="text"
          value={title}
          placeholder={t('Event title...')}
          aria-label={t('Event title...')}
          onChange={(event) => setTitle(event.target.value)}
        />
        <div className="prod-form__times">
          <input
            className="prod-input"
            type="datetime-local"
            required
            value={start}
            aria-label={t('Start time')}
            aria-describedby={error ? errorId : undefined}
            onChange={(event) => setStart(event.target.value)}
          />
          <input
            className="prod-input"
            type="datetime-local"
            required
            value={end}
            aria-label={t('End')}
            aria-describedby={error ? errorId : undefined}
            onChange={(event) => setEnd(event.target.value)}
          />
        </div>
        <button
          type="button"
          className="prod-button prod-button--primary"
          disabled={title.trim() === '' || start === '' || end === ''}
          onClick={add}
        >
          {t('Add event')}
        </button>
        <p id={errorId} className="prod-error" role="status">
          {error}
        </p>
      </div>
      {rows.length === 0 ? (
        <p className="prod-empty">{t('No upcoming events.')}</p>
      ) : (
        <ul className="prod-list">
          {rows.map(({ item, key }) => (
            <motion.li key={key} className="prod-card" {...cardEntrance()}>
              <span className="prod-card__title">{textField(item, 'title')}</span>
              <span className="prod-card__time">{formatSpan(item.startsAt, item.endsAt, locale)}</span>
            </motion.li>
          ))}
        </ul>
      )}
    </div>
  );
}
