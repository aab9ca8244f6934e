import { AnimatePresence, motion } from 'motion/react';
import type { TimerCategory, TimerCategoryId, TimerPreset, TimerState, TimerStats } from './timerModel';
import { TimerRing } from './TimerRing';
import { activation, alertMotion, buttonMotion } from './timerMotion';
import { ShadowAnimation } from '../appearance';
import alertRing from './TimerTab.shadow.css?raw';
import './TimerTab.css';

const kAlertRing = ['pulse'] as const;

export type TimerLanguage = 'en' | 'tr';

export interface TimerTabProps {
  timer: TimerState;
  stats: TimerStats;
  categories: readonly TimerCategory[];
  selectedCategory: TimerCategoryId;
  presets: readonly TimerPreset[];
  formatTime: (seconds: number) => string;
  /** Remaining fraction, 1 at the start and 0 at the end. */
  progress: number;
  onStart: (preset: TimerPreset) => void;
  onPause: () => void;
  onResume: () => void;
  onStop: () => void;
  /** The shell's dismissal: the model's dismissAlert, then removal of the alert from the pill's queue. */
  onDismiss: () => void;
  onSelectCategory: (id: TimerCategoryId) => void;
  /** The localiser's lookup; English as written by default. */
  t?: (text: string) => string;
  language?: TimerLanguage;
}

const identity = (text: string) => text;

/** The timer tab: the alert once a countdown has finished, the ring while one runs, else presets and statistics. */
export function TimerTab(props: TimerTabProps) {
  const { timer } = props;
  return (
    <div className="timer-tab">
      <AnimatePresence mode="popLayout" initial={false}>
        {timer.isComplete ? (
          <AlertView key="alert" label={(props.t ?? identity)(timer.label)} onDismiss={props.onDismiss} t={props.t ?? identity} />
        ) : timer.isActive ? (
          <RunningForm key="running" {...props} />
        ) : (
          <IdleForm key="idle" {...props} />
        )}
      </AnimatePresence>
    </div>
  );
}

function minutesUnit(language: TimerLanguage): string {
  return language === 'tr' ? ' dk' : 'm';
}

/** Spoken name of a preset button; the English form keeps the preset's own label. */
export function presetAccessibleLabel(preset: TimerPreset, language: TimerLanguage, t: (text: string) => string): string {
  if (language === 'tr') return `${preset.workMinutes} dakikalık ${t(preset.label)} zamanlayıcısını başlat`;
  return `Start ${preset.label} timer for ${preset.workMinutes} minutes`;
}

export function focusTimeText(totalFocusSeconds: number, language: TimerLanguage): string {
  const hours = Math.floor(totalFocusSeconds / 3600);
  const minutes = Math.floor((totalFocusSeconds % 3600) / 60);
  return language === 'tr' ? `${hours} sa ${minutes} dk` : `${hours}h ${minutes}m`;
}

function IdleForm(props: TimerTabProps) {
  const t = props.t ?? identity;
  const language = props.language ?? 'en';
  const { stats } = props;
  const selected = stats.byCategory[props.selectedCategory];
  return (
    <motion.div className="timer-idle" initial={{ opacity: 0 }} animate={{ opacity: 1 }} exit={{ opacity: 0 }}>
      <div className="timer-idle__categories" role="group" aria-label={t('Timer categories')}>
        {props.categories.map((category) => {
          const pressed = category.id === props.selectedCategory;
          return (
            <button
              key={category.id}
              type="button"
              className={`timer-category${pressed ? ' timer-category--selected' : ''}`}
              aria-pressed={pressed}
              aria-label={`${t('Select')} ${t(category.label)} ${t('category')}`}
              {...activation(() => props.onSelectCategory(category.id))}
            >
              {t(category.label)}
            </button>
          );
        })}
      </div>
      <h3 className="timer-idle__heading">{t('Start Timer')}</h3>
      <div className="timer-idle__presets" role="group" aria-label={t('Timer presets')}>
        {props.presets.map((preset) => (
          <motion.button
            key={preset.id}
            type="button"
            className="timer-preset"
            aria-label={presetAccessibleLabel(preset, language, t)}
            {...buttonMotion()}
            {...activation(() => props.onStart(preset))}
          >
            {t(preset.label)}{' '}
            <span className="timer-preset__minutes" aria-hidden="true">
              {preset.workMinutes}
              {minutesUnit(language)}
            </span>
          </motion.button>
        ))}
      </div>
      <div className="timer-stats">
        <p className="timer-stats__completed">
          {t('Completed:')} <span className="timer-stats__count">{stats.sessionsCompleted}</span> {t('sessions')}
        </p>
        <p className="timer-stats__line">
          {t('Focus time:')} {focusTimeText(stats.totalFocusSeconds, language)}
        </p>
        {selected && (
          <p className="timer-stats__line">
            {t('Category:')} {selected.sessions} {t('sessions')}, {Math.floor(selected.focusSeconds / 60)}
            {minutesUnit(language)}
          </p>
        )}
      </div>
    </motion.div>
  );
}

function RunningForm(props: TimerTabProps) {
  const t = props.t ?? identity;
  const { timer } = props;
  return (
    <motion.div className="timer-running" initial={{ opacity: 0 }} animate={{ opacity: 1 }} exit={{ opacity: 0 }}>
      <TimerRing progress={props.progress} isPaused={timer.isPaused} label={t(timer.label)}>
        <span className="timer-running__time">{props.formatTime(timer.remainingSeconds)}</span>
        <span className="timer-running__label">{t(timer.label)}</span>
      </TimerRing>
      <div className="timer-running__controls" role="group" aria-label={t('Timer controls')}>
        {timer.isPaused ? (
          <motion.button
            type="button"
            className="timer-control timer-control--resume"
            aria-label={t('Resume timer')}
            {...buttonMotion()}
            {...activation(props.onResume)}
          >
            {t('Resume')}
          </motion.button>
        ) : (
          <motion.button
            type="button"
            className="timer-control timer-control--pause"
            aria-label={t('Pause timer')}
            {...buttonMotion()}
            {...activation(props.onPause)}
          >
            {t('Pause')}
          </motion.button>
        )}
        <motion.button
          type="button"
          className="timer-control timer-control--stop"
          aria-label={t('Stop timer')}
          {...buttonMotion()}
          {...activation(props.onStop)}
        >
          {t('Stop')}
        </motion.button>
      </div>
    </motion.div>
  );
}

function AlertView({ label, onDismiss, t }: { label: string; onDismiss: () => void; t: (text: string) => string }) {
  return (
    <motion.div className="timer-alert" {...alertMotion()}>
      {/* The pulse is the alert itself, so it runs whatever the motion preference. */}
      <div className="timer-alert__bell" aria-hidden="true">
        <ShadowAnimation className="timer-alert__ring" sheet={alertRing} parts={kAlertRing} />⏰
      </div>
      <p className="timer-alert__label">{label}</p>
      <p className="timer-alert__text">{t("Time's up!")}</p>
      <motion.button
        type="button"
        className="timer-alert__dismiss"
        aria-label={t('Dismiss timer alert')}
        {...buttonMotion()}
        {...activation(onDismiss)}
      >
        {t('Dismiss')}
      </motion.button>
    </motion.div>
  );
}
