import { AnimatePresence, motion } from 'motion/react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { MOTION_PRESETS, brandDisplayName } from '../appearance';
import { LANGUAGE_CHOICES, useLocalizer, withBrand, type LanguagePreference } from '../i18n';
import type {
  BehaviorSettingsData,
  ClockSettingsData,
  DeepPartial,
  LayoutIdleIndicatorsData,
  LayoutSettingsData,
  LayoutVisibleTabsData,
} from './appSettings';
import { AppearanceSettingsView, accentName, type AppearanceEditing } from './AppearanceSettingsView';
import { ChoiceGroup } from './ChoiceGroup';
import type { LogoEnvironment } from './logoEncoding';
import { ChevronRightIcon, SpeakerIcon } from './settingsIcons';
import { ToggleRow } from './ToggleRow';
import './SettingsPanel.css';

/** What the mixer list needs of an audio session: its process id keys the row. */
export interface SettingsAudioSession {
  processId: number;
}

export interface SettingsPanelProps<S extends SettingsAudioSession = SettingsAudioSession> {
  /** The appearance editor (the shell's useAppearance handle). */
  appearance: AppearanceEditing;
  animationSpeed: number;
  onAnimationSpeedChange: (speed: number) => void;

  layout: LayoutSettingsData;
  onLayoutChange: (partial: DeepPartial<LayoutSettingsData>) => void;
  behavior: Pick<BehaviorSettingsData, 'visibility_mode'>;
  onBehaviorChange: (partial: Partial<BehaviorSettingsData>) => void;
  clock: ClockSettingsData;
  onClockChange: (partial: Partial<ClockSettingsData>) => void;

  autostartEnabled: boolean;
  onToggleAutostart: () => void;

  /** null while not yet known. */
  prismKeyConfigured: boolean | null;
  /** Stores the key, or removes it when given blank text; rejects when that fails. */
  onSavePrismKey: (key: string) => Promise<void>;

  /** The system monitor, kept at the top of the tab. */
  systemMonitor?: ReactNode;
  /** The output-device picker, placed under "Output". */
  outputDevices?: ReactNode;
  /** The volume slider, placed under "Volume". */
  volumeSlider?: ReactNode;
  /** The brightness slider, placed under "Brightness". */
  brightnessSlider?: ReactNode;
  brightnessSupported: boolean;
  audioSessions: readonly S[];
  /** One mixer row per session. */
  renderSessionRow?: (session: S) => ReactNode;

  /** The language choice; the surrounding localiser's by default. */
  languagePreference?: LanguagePreference;
  onLanguageChange?: (preference: LanguagePreference) => void;
  /** The localiser's lookup; the surrounding localiser's by default. */
  t?: (text: string) => string;
  /** Opens the maker's web site (the shell passes the host's command). */
  openWebsite: () => Promise<unknown>;
  logoEnvironment?: LogoEnvironment;
}

type TabSwitch = Exclude<keyof LayoutVisibleTabsData, 'settings'>;
type IndicatorSwitch = keyof LayoutIdleIndicatorsData;

const kTabSwitches: ReadonlyArray<{ id: TabSwitch; label: string }> = [
  { id: 'timer', label: 'Timer' },
  { id: 'media', label: 'Media' },
  { id: 'notifications', label: 'Notifications' },
  { id: 'prism', label: 'Prism AI' },
  { id: 'productivity', label: 'Productivity' },
];

const kIndicatorSwitches: ReadonlyArray<{ id: IndicatorSwitch; label: string }> = [
  { id: 'media', label: 'Media' },
  { id: 'battery', label: 'Battery' },
  { id: 'notifications', label: 'Notifications' },
];

type View = 'main' | 'appearance';

/**
 * The settings tab: system controls, panel behaviour, clock and language, the Prism key, the layout of
 * tabs and indicators, start at log-in, and the appearance editor as a sub-view. It keeps no settings of
 * its own; every change goes to the handlers it is given.
 */
export function SettingsPanel<S extends SettingsAudioSession>(props: SettingsPanelProps<S>) {
  const localizer = useLocalizer();
  const t = props.t ?? localizer.t;
  const [view, setView] = useState<View>('main');
  const { appearance } = props;

  // Unsaved appearance edits never outlive the panel.
  const discardDraft = useRef(appearance.discard);
  discardDraft.current = appearance.discard;
  useEffect(() => () => discardDraft.current(), []);

  return (
    <div className="settings-panel">
      {props.systemMonitor}
      {view === 'appearance' ? (
        <AppearanceSettingsView
          appearance={appearance}
          animationSpeed={props.animationSpeed}
          onAnimationSpeedChange={props.onAnimationSpeedChange}
          onClose={() => setView('main')}
          t={t}
          openWebsite={props.openWebsite}
          logoEnvironment={props.logoEnvironment}
        />
      ) : (
        <MainView
          {...props}
          t={t}
          languagePreference={props.languagePreference ?? localizer.preference}
          onLanguageChange={props.onLanguageChange ?? localizer.setLanguage}
          onOpenAppearance={() => {
            appearance.startEditing();
            setView('appearance');
          }}
        />
      )}
    </div>
  );
}

interface MainViewProps<S extends SettingsAudioSession> extends SettingsPanelProps<S> {
  t: (text: string) => string;
  languagePreference: LanguagePreference;
  onLanguageChange: (preference: LanguagePreference) => void;
  onOpenAppearance: () => void;
}

function MainView<S extends SettingsAudioSession>(props: MainViewProps<S>) {
  const { t, layout, clock } = props;
  const look = props.appearance.active;
  const brand = brandDisplayName(look);
  const [mixerOpen, setMixerOpen] = useState(false);
  const sessions = props.audioSessions;

  const accent = accentName(look.accentColor);
  const summary = `${t(look.mode === 'notch' ? 'Notch' : 'Island')} · ${t(accent ?? 'Custom')} · ${look.opacity}%`;

  const tabVisible = (id: TabSwitch) => layout.visible_tabs[id] !== false;
  const indicatorOn = (id: IndicatorSwitch) => layout.idle_indicators[id] !== false;

  return (
    <div className="settings-panel__main">
      <button
        type="button"
        className="settings-panel__appearance-entry"
        aria-label={t('Open appearance settings')}
        onClick={props.onOpenAppearance}
      >
        <span className="settings-panel__accent-dot" style={{ background: look.accentColor }} aria-hidden="true" />
        <span className="settings-panel__entry-text">
          <span className="settings-panel__entry-title">{t('Appearance')}</span>
          <span className="settings-panel__entry-summary">{summary}</span>
        </span>
        <ChevronRightIcon />
      </button>

      <Section title={t('Output')}>{props.outputDevices}</Section>

      <Section
        title={t('Volume')}
        aside={
          <button
            type="button"
            className="settings-panel__mixer-button"
            aria-label={t(mixerOpen ? 'Hide per-app mixer' : 'Show per-app mixer')}
            aria-expanded={mixerOpen}
            onClick={() => setMixerOpen((open) => !open)}
          >
            {t('Mixer')}
            {sessions.length > 0 ? ` (${sessions.length})` : ''}
          </button>
        }
      >
        {props.volumeSlider}
      </Section>

      <Section
        title={t('Brightness')}
        aside={props.brightnessSupported ? null : <span className="settings-panel__note">{t('DDC/CI N/A')}</span>}
      >
        {props.brightnessSlider}
      </Section>

      <AnimatePresence initial={false}>
        {mixerOpen ? (
          <motion.div
            key="mixer"
            className="settings-panel__mixer"
            initial={{ height: 0, opacity: 0 }}
            animate={{ height: 'auto', opacity: 1 }}
            exit={{ height: 0, opacity: 0 }}
            transition={{ duration: MOTION_PRESETS.durations.medium }}
          >
            <div className="settings-panel__box">
              <span className="settings-panel__box-title">{t('App Volumes')}</span>
              {sessions.length === 0 ? (
                <div className="settings-panel__empty">
                  <SpeakerIcon />
                  <span>{t('No apps playing audio')}</span>
                </div>
              ) : (
                <div className="settings-panel__sessions">
                  {sessions.map((session) => (
                    <div key={session.processId}>{props.renderSessionRow?.(session)}</div>
                  ))}
                </div>
              )}
            </div>
          </motion.div>
        ) : null}
      </AnimatePresence>

      <Section title={t('Panel behavior')}>
        <p className="settings-panel__hint">{withBrand(t('Choose how TORVEL stays visible while you work.'), brand)}</p>
        <ChoiceGroup
          name={t('Panel behavior')}
          stacked
          value={props.behavior.visibility_mode}
          options={[
            { value: 'auto', label: t('Automatic') },
            { value: 'hidden', label: withBrand(t('Minimize to TORVEL marker'), brand) },
            { value: 'always_open', label: t('Keep panel open') },
          ]}
          onChange={(visibility_mode) => props.onBehaviorChange({ visibility_mode })}
        />
      </Section>

      <Section title={t('Clock & language')}>
        <ChoiceGroup
          name={t('Language')}
          value={props.languagePreference}
          options={LANGUAGE_CHOICES.map((choice) => ({
            value: choice.preference,
            label: choice.lookUp ? t(choice.name) : choice.name,
          }))}
          onChange={props.onLanguageChange}
        />
        <ChoiceGroup
          name={t('Time format')}
          value={clock.use_24_hour ? '24' : '12'}
          options={[
            { value: '24', label: t('24-hour') },
            { value: '12', label: t('12-hour') },
          ]}
          onChange={(format) => props.onClockChange({ use_24_hour: format === '24' })}
        />
        <ToggleRow
          t={t}
          label={t('Show clock in expanded panel')}
          checked={clock.show_expanded_clock}
          onToggle={() => props.onClockChange({ show_expanded_clock: !clock.show_expanded_clock })}
        />
        <ToggleRow
          t={t}
          label={t('Show seconds')}
          checked={clock.show_seconds}
          onToggle={() => props.onClockChange({ show_seconds: !clock.show_seconds })}
        />
        <ToggleRow
          t={t}
          label={t('Show date')}
          checked={clock.show_date}
          onToggle={() => props.onClockChange({ show_date: !clock.show_date })}
        />
      </Section>

      <PrismKeySection t={t} configured={props.prismKeyConfigured} onSave={props.onSavePrismKey} />

      <Section title={t('Layout')}>
        <div className="settings-panel__switches settings-panel__switches--two">
          {kTabSwitches.map(({ id, label }) => {
            const visible = tabVisible(id);
            return (
              <button
                key={id}
                type="button"
                className="settings-panel__switch"
                aria-pressed={visible}
                aria-label={`${t(visible ? 'Hide' : 'Show')} ${t(label)} ${t('tab')}`}
                onClick={() => props.onLayoutChange({ visible_tabs: { ...layout.visible_tabs, [id]: !visible } })}
              >
                {t(label)}
              </button>
            );
          })}
        </div>
        <div className="settings-panel__switches settings-panel__switches--three">
          {kIndicatorSwitches.map(({ id, label }) => {
            const on = indicatorOn(id);
            return (
              <button
                key={id}
                type="button"
                className="settings-panel__switch"
                aria-pressed={on}
                aria-label={`${t(on ? 'Hide' : 'Show')} ${t(label)} ${t('idle indicator')}`}
                onClick={() => props.onLayoutChange({ idle_indicators: { ...layout.idle_indicators, [id]: !on } })}
              >
                {t(label)}
              </button>
            );
          })}
        </div>
        <button
          type="button"
          className="settings-panel__reset"
          onClick={() =>
            props.onLayoutChange({
              visible_tabs: { timer: true, media: true, notifications: true, settings: true, prism: true, productivity: true },
              idle_indicators: { media: true, battery: true, notifications: true },
            })
          }
        >
          {t('Reset layout')}
        </button>
      </Section>

      <ToggleRow
        t={t}
        label={t('Start with Windows')}
        description={withBrand(t('Launch TORVEL when you log in'), brand)}
        checked={props.autostartEnabled}
        onToggle={props.onToggleAutostart}
      />
    </div>
  );
}

function Section({ title, aside, children }: { title: string; aside?: ReactNode; children?: ReactNode }) {
  return (
    <section className="settings-panel__section" aria-label={title}>
      <div className="settings-panel__section-head">
        <span className="settings-panel__heading">{title}</span>
        {aside}
      </div>
      {children}
    </section>
  );
}

interface PrismKeySectionProps {
  t: (text: string) => string;
  configured: boolean | null;
  onSave: (key: string) => Promise<void>;
}

function PrismKeySection({ t, configured, onSave }: PrismKeySectionProps) {
  const [input, setInput] = useState('');
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  const saveKey = async (key: string) => {
    setSaving(true);
    setMessage(null);
    try {
      await onSave(key);
      setInput('');
      setMessage(t(key.trim() !== '' ? 'API key saved securely' : 'API key removed'));
    } catch {
      // The host's reason may quote the failing step; the panel shows only its own sentence.
      setMessage(t('Could not save API key'));
    } finally {
      setSaving(false);
    }
  };

  const status = configured === null ? t('Checking') : configured ? t('Connected') : t('API key needed');
  return (
    <Section
      title={t('Prism AI connection')}
      aside={<span className={`settings-panel__status${configured ? ' settings-panel__status--ok' : ''}`}>{status}</span>}
    >
      <p className="settings-panel__hint">
        {t('Enter a Groq API key to enable Prism. It is encrypted for your Windows account.')}
      </p>
      <div className="settings-panel__key-row">
        <input
          className="settings-panel__key-input"
          type="password"
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          spellCheck={false}
          aria-label={t('Groq API key')}
          placeholder={t(configured ? 'Enter a new key to replace it' : 'Paste Groq API key')}
          value={input}
          onChange={(event) => setInput(event.currentTarget.value)}
        />
        <button
          type="button"
          className="settings-panel__key-save"
          disabled={input.trim() === '' || saving}
          onClick={() => void saveKey(input)}
        >
          {t(saving ? 'Saving' : 'Save')}
        </button>
      </div>
      {configured ? (
        <button type="button" className="settings-panel__key-remove" disabled={saving} onClick={() => void saveKey('')}>
          {t('Remove saved API key')}
        </button>
      ) : null}
      <p className="settings-panel__key-message" role="status">
        {message ?? ''}
      </p>
    </Section>
  );
}
