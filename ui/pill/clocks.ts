import { useEffect, useRef, useState } from 'react';
import { isDocumentVisible, onVisibilityChange } from '../bridge';
import { everySecond } from './secondTick';

export interface ClockOptions {
  locale: string;
  use24Hour: boolean;
  showSeconds: boolean;
}

// Building a date formatter costs far more than formatting with one, and the clocks format every second, so
// formatters are kept. The key holds the UTC offset of the moment formatted, so a formatter made before a
// daylight-saving change or a change of the system time zone is not reused after it.
const formatters = new Map<string, Intl.DateTimeFormat>();

function cachedFormat(key: string, make: () => Intl.DateTimeFormat): Intl.DateTimeFormat {
  let formatter = formatters.get(key);
  if (formatter === undefined) {
    // A handful of combinations are ever used; clear rather than grow should settings flip a lot.
    if (formatters.size >= 32) formatters.clear();
    formatter = make();
    formatters.set(key, formatter);
  }
  return formatter;
}

function timeFormat(now: Date, locale: string, use24Hour: boolean, withSeconds: boolean): Intl.DateTimeFormat {
  return cachedFormat(`time|${locale}|${use24Hour}|${withSeconds}|${now.getTimezoneOffset()}`, () => {
    const options: Intl.DateTimeFormatOptions = {
      hour: '2-digit',
      minute: '2-digit',
      ...(withSeconds ? { second: '2-digit' } : {}),
      hourCycle: use24Hour ? 'h23' : 'h12',
    };
    try {
      return new Intl.DateTimeFormat(locale, options);
    } catch {
      return new Intl.DateTimeFormat('en', options);
    }
  });
}

export function formatCompactClock(now: Date, options: ClockOptions): string {
  return timeFormat(now, options.locale, options.use24Hour, false).format(now);
}

export function formatExpandedClock(now: Date, options: ClockOptions): string {
  return timeFormat(now, options.locale, options.use24Hour, options.showSeconds).format(now);
}

export function formatDateLine(now: Date, locale: string): string {
  const formatter = cachedFormat(`date|${locale}|${now.getTimezoneOffset()}`, () => {
    const options: Intl.DateTimeFormatOptions = { weekday: 'short', month: 'short', day: 'numeric' };
    try {
      return new Intl.DateTimeFormat(locale, options);
    } catch {
      return new Intl.DateTimeFormat('en', options);
    }
  });
  return formatter.format(now);
}

export interface ClockTexts {
  compact: string;
  expanded: string;
  date: string;
}

const MINUTE_MS = 60_000;

/**
 * The three clock texts. They tick every second once `running`, on the page's shared second tick, but a
 * state is only set when its text actually changes: even an unchanged state update makes React run the
 * shell again, so the collapsed pill renders and repaints once a minute and does nothing in between. The
 * compact clock and the date can only change when a minute turns, so between two minute changes a tick
 * formats nothing unless the system clock went back or the time zone changed. The expanded clock follows
 * the tick only while `expanded`. Ticking stops while the document is hidden and catches up at once when
 * it shows.
 */
export function useClocks(running: boolean, expanded: boolean, options: ClockOptions): ClockTexts {
  const { locale, use24Hour, showSeconds } = options;
  const [compact, setCompact] = useState(() => formatCompactClock(new Date(), options));
  const [expandedText, setExpanded] = useState(() => formatExpandedClock(new Date(), options));
  const [date, setDate] = useState(() => formatDateLine(new Date(), options.locale));
  const shown = useRef({ compact, expanded: expandedText, date });

  useEffect(() => {
    if (!running) return undefined;
    const clockOptions = { locale, use24Hour, showSeconds };
    // When the compact clock and the date were last formatted, and the minute that follows.
    let formattedAt = Number.NEGATIVE_INFINITY;
    let nextMinute = Number.NEGATIVE_INFINITY;
    let formattedOffset = 0;
    const refresh = (includeExpanded: boolean) => {
      const now = new Date();
      const ms = now.getTime();
      const offset = now.getTimezoneOffset();
      const last = shown.current;
      if (ms < formattedAt || ms >= nextMinute || offset !== formattedOffset) {
        formattedAt = ms;
        nextMinute = (Math.floor(ms / MINUTE_MS) + 1) * MINUTE_MS;
        formattedOffset = offset;
        const nextCompact = formatCompactClock(now, clockOptions);
        if (nextCompact !== last.compact) setCompact((last.compact = nextCompact));
        const nextDate = formatDateLine(now, locale);
        if (nextDate !== last.date) setDate((last.date = nextDate));
      }
      if (includeExpanded) {
        const nextExpanded = formatExpandedClock(now, clockOptions);
        if (nextExpanded !== last.expanded) setExpanded((last.expanded = nextExpanded));
      }
    };
    let stopTicking: (() => void) | null = null;
    const start = () => {
      if (stopTicking === null) stopTicking = everySecond(() => refresh(expanded));
    };
    const stop = () => {
      stopTicking?.();
      stopTicking = null;
    };
    refresh(true);
    if (isDocumentVisible()) start();
    const unwatch = onVisibilityChange((visible) => {
      if (visible) {
        refresh(true);
        start();
      } else {
        stop();
      }
    });
    return () => {
      stop();
      unwatch();
    };
  }, [running, expanded, locale, use24Hour, showSeconds]);

  return { compact, expanded: expandedText, date };
}
