import { motion } from 'motion/react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { API_KEY_MISSING } from './prismModel';
import { buttonMotion } from './prismMotion';
import type { PrismChatMessage, Translate } from './prismTypes';
import { ShadowAnimation } from '../appearance';
import thinking from './PrismPanel.shadow.css?raw';
import './PrismPanel.css';

const kThinkingDot = ['dot'] as const;

export interface PrismPanelProps {
  messages: readonly PrismChatMessage[];
  actionMode: boolean;
  isLoading: boolean;
  error: string | null;
  /** Null while not yet known: no banner then. */
  apiKeyConfigured: boolean | null;
  /** The shell's sees-active-app flag and its toggle. */
  includeActiveApp: boolean;
  onToggleActiveApp: () => void;
  onSend: (text: string) => void;
  onToggleActionMode: () => void;
  onClearChat: () => void;
  /** Selects the settings tab. */
  onOpenSettings: () => void;
  t?: Translate;
  /** Locale for message times. */
  locale?: string;
}

const identity: Translate = (text) => text;

function useTimeFormatter(locale: string): (timestamp: number) => string {
  return useMemo(() => {
    let format: Intl.DateTimeFormat;
    try {
      format = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
    } catch {
      format = new Intl.DateTimeFormat('en-US', { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
    }
    return (timestamp: number) => {
      const date = new Date(timestamp);
      return Number.isNaN(date.getTime()) ? '' : format.format(date);
    };
  }, [locale]);
}

/** The Prism tab: the conversation, its switches, and the question box. */
export function PrismPanel({
  messages,
  actionMode,
  isLoading,
  error,
  apiKeyConfigured,
  includeActiveApp,
  onToggleActiveApp,
  onSend,
  onToggleActionMode,
  onClearChat,
  onOpenSettings,
  t = identity,
  locale = 'en-US',
}: PrismPanelProps) {
  const [draft, setDraft] = useState('');
  const listRef = useRef<HTMLDivElement>(null);
  const formatTime = useTimeFormatter(locale);
  const motionProps = buttonMotion();
  const canSend = !isLoading && draft.trim() !== '';

  useEffect(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [messages, isLoading]);

  const send = () => {
    if (!canSend) return;
    onSend(draft.trim());
    setDraft('');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    send();
  };

  const keyHint = (
    <>
      <span>{t('Add a Groq API key in Settings to enable Prism.')}</span>
      <motion.button type="button" className="prism-link" onClick={onOpenSettings} {...motionProps}>
        {t('Open settings')}
      </motion.button>
    </>
  );

  return (
    <section className="prism-panel" aria-label={t('Prism AI')}>
      <header className="prism-header">
        <h2 className="prism-header__title">{t('Prism AI')}</h2>
        <div className="prism-header__controls">
          <span
            className={`prism-chip${actionMode ? ' prism-chip--live' : ''}`}
            title={t('When on, Prism can directly control timer, media, and volume.')}
          >
            {actionMode ? t('auto-runs actions') : t('chat only')}
          </span>
          <motion.button
            type="button"
            className="prism-toggle prism-toggle--sees-app"
            aria-pressed={includeActiveApp}
            title={t(
              "When on, Prism can see your active app's name and window title for context. No screenshots, nothing stored.",
            )}
            onClick={onToggleActiveApp}
            {...motionProps}
          >
            {includeActiveApp ? t('Sees app: On') : t('Sees app: Off')}
          </motion.button>
          <motion.button
            type="button"
            className="prism-toggle prism-toggle--actions"
            aria-pressed={actionMode}
            onClick={onToggleActionMode}
            {...motionProps}
          >
            {actionMode ? t('Actions: On') : t('Actions: Off')}
          </motion.button>
          <motion.button type="button" className="prism-toggle" onClick={onClearChat} {...motionProps}>
            {t('Clear')}
          </motion.button>
        </div>
      </header>

      {apiKeyConfigured === false && <div className="prism-banner">{keyHint}</div>}

      <div className="prism-messages" ref={listRef} role="log" aria-live="polite" aria-busy={isLoading}>
        {messages.length === 0 && !isLoading && (
          <p className="prism-messages__empty">{t('Ask Prism about timer, media, notifications, or settings.')}</p>
        )}
        {messages.map((message) => (
          <article key={message.id} className={`prism-bubble prism-bubble--${message.role}`}>
            <p className="prism-bubble__content">{message.content}</p>
            <span className="prism-bubble__time">{formatTime(message.timestamp)}</span>
          </article>
        ))}
        {isLoading && (
          <p className="prism-thinking" role="status">
            <ShadowAnimation className="prism-thinking__dot" sheet={thinking} parts={kThinkingDot} aria-hidden="true" />
            {t('Prism is thinking...')}
          </p>
        )}
        {error !== null && (
          <div className="prism-error" role="alert">
            {error === API_KEY_MISSING ? keyHint : <span>{error}</span>}
          </div>
        )}
      </div>

      <div className="prism-input">
        <textarea
          className="prism-input__box"
          rows={1}
          value={draft}
          placeholder={t('Ask Prism...')}
          aria-label={t('Ask Prism...')}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <motion.button type="button" className="prism-send" disabled={!canSend} onClick={send} {...motionProps}>
          {t('Send')}
        </motion.button>
      </div>
    </section>
  );
}
