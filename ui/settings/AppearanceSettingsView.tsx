import { motion } from 'motion/react';
import { useRef, useState, type ChangeEvent } from 'react';
import { ACCENT_COLORS, SPRINGS, THEME_PRESETS, brandInitials, type AppearanceState } from '../appearance';
import { createLogger } from '../bridge';
import type { PillMode, ThemePreset } from './appSettings';
import { runLabelled } from './settingsHandlers';
import { browserLogoEnvironment, encodeLogo, LOGO_ACCEPT, type LogoEnvironment } from './logoEncoding';
import { ArrowLeftIcon, CheckIcon } from './settingsIcons';
import './AppearanceSettingsView.css';

const log = createLogger('ui');

/** The appearance editor as the settings views use it (the shell's useAppearance handle fits). */
export interface AppearanceEditing {
  /** The draft while editing, else the saved look. */
  active: AppearanceState;
  startEditing: () => void;
  updateDraft: (partial: Partial<AppearanceState>) => void;
  selectPreset: (preset: ThemePreset) => void;
  save: () => Promise<void>;
  reset: () => Promise<void>;
  discard: () => void;
}

/** The animation speeds offered, label → factor. */
export const SPEED_OPTIONS: ReadonlyArray<{ label: string; value: number }> = [
  { label: '0.5x', value: 0.5 },
  { label: '0.75x', value: 0.75 },
  { label: '1x', value: 1 },
  { label: '1.5x', value: 1.5 },
  { label: '2x', value: 2 },
];

const kZentobrixLogoFill = 'linear-gradient(135deg, #67E8F9, #A78BFA 55%, #F472B6)';
const kBrandNameLimit = 24;

export interface AppearanceSettingsViewProps {
  appearance: AppearanceEditing;
  animationSpeed: number;
  onAnimationSpeedChange: (speed: number) => void;
  /** Called when the view is left (Back, Save or Reset to Default), after the editor was told. */
  onClose: () => void;
  t: (text: string) => string;
  /** Opens the maker's web site (the shell passes the host's command). */
  openWebsite: () => Promise<unknown>;
  /** The web view's file reading and image encoding; the real one by default. */
  logoEnvironment?: LogoEnvironment;
}

/** The accent table's name of a colour, or null for a custom colour. */
export function accentName(color: string): string | null {
  const wanted = color.toUpperCase();
  return ACCENT_COLORS.find((entry) => entry.value.toUpperCase() === wanted)?.name ?? null;
}

/** Edits the appearance as a draft that the pill shows at once; Save stores it, Back drops it. */
export function AppearanceSettingsView(props: AppearanceSettingsViewProps) {
  const { appearance, t } = props;
  const draft = appearance.active;
  const [logoError, setLogoError] = useState(false);
  const [websiteError, setWebsiteError] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  // Only the latest chosen file may set the logo, however the encodings finish.
  const logoRequest = useRef(0);

  const onLogoChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    // Cleared so that choosing the same file again is a change again.
    input.value = '';
    if (!file) return;
    const request = ++logoRequest.current;
    encodeLogo(file, props.logoEnvironment ?? browserLogoEnvironment).then(
      (dataUrl) => {
        if (request !== logoRequest.current) return;
        appearance.updateDraft({ logoDataUrl: dataUrl });
        setLogoError(false);
      },
      (error: unknown) => {
        if (request !== logoRequest.current) return;
        log.warn('Could not load logo', error);
        setLogoError(true);
      },
    );
  };

  const removeLogo = () => {
    logoRequest.current += 1;
    appearance.updateDraft({ logoDataUrl: '' });
    setLogoError(false);
  };

  const openWebsite = () => {
    props.openWebsite().then(
      () => setWebsiteError(false),
      () => setWebsiteError(true),
    );
  };

  const back = () => {
    appearance.discard();
    props.onClose();
  };
  const resetToDefault = () => {
    runLabelled('appearance reset', appearance.reset);
    props.onClose();
  };
  const save = () => {
    runLabelled('appearance save', appearance.save);
    props.onClose();
  };

  const initials = brandInitials(draft.brandName.trim()) || 'T';
  const currentAccent = accentName(draft.accentColor);

  return (
    <div className="appearance-view">
      <div className="appearance-view__header">
        <motion.button
          type="button"
          className="appearance-view__back"
          aria-label={t('Back to settings')}
          onClick={back}
          whileTap={{ scale: 0.9 }}
        >
          <ArrowLeftIcon />
        </motion.button>
        <span className="appearance-view__title">{t('Appearance')}</span>
      </div>

      <section className="appearance-view__section">
        <span className="appearance-view__caption">{t('Theme')}</span>
        <div className="appearance-view__grid appearance-view__grid--two">
          {THEME_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              className="appearance-view__choice"
              aria-pressed={draft.themePreset === preset.id}
              onClick={() => appearance.selectPreset(preset.id)}
            >
              <span className="appearance-view__swatch" style={{ background: preset.swatch }} aria-hidden="true" />
              <span>{t(preset.label)}</span>
            </button>
          ))}
        </div>
      </section>

      <section className="appearance-view__section">
        <label className="appearance-view__caption" htmlFor="appearance-brand-name">
          {t('Brand name')}
        </label>
        <input
          id="appearance-brand-name"
          className="appearance-view__text-input"
          type="text"
          maxLength={kBrandNameLimit}
          aria-label={t('Brand name')}
          value={draft.brandName}
          onChange={(event) => appearance.updateDraft({ brandName: event.currentTarget.value })}
        />
      </section>

      <section className="appearance-view__section">
        <span className="appearance-view__caption">{t('Logo')}</span>
        <div className="appearance-view__logo-row">
          <span
            className="appearance-view__logo-preview"
            style={{ background: draft.themePreset === 'zentobrix' ? kZentobrixLogoFill : draft.accentColor }}
            aria-hidden="true"
          >
            {draft.logoDataUrl ? <img src={draft.logoDataUrl} alt="" /> : initials}
          </span>
          <input
            ref={fileInput}
            className="appearance-view__file"
            type="file"
            accept={LOGO_ACCEPT}
            aria-label={t('Logo')}
            tabIndex={-1}
            onChange={onLogoChosen}
          />
          <button type="button" className="appearance-view__small-button" onClick={() => fileInput.current?.click()}>
            {t('Choose logo')}
          </button>
          {draft.logoDataUrl ? (
            <button
              type="button"
              className="appearance-view__remove-logo"
              aria-label={t('Remove logo')}
              title={t('Remove logo')}
              onClick={removeLogo}
            >
              ×
            </button>
          ) : null}
        </div>
        <p className="appearance-view__hint">{t('Use a PNG, JPG, or WebP image up to 2 MB. It is stored on this device.')}</p>
        {logoError ? (
          <p className="appearance-view__error" role="status">
            {t('Could not load logo')}
          </p>
        ) : null}
      </section>

      <section className="appearance-view__section">
        <button type="button" className="appearance-view__website" onClick={openWebsite}>
          {t('Open Zento Brix website')} <span aria-hidden="true">↗</span>
        </button>
        {websiteError ? (
          <p className="appearance-view__error" role="status">
            {t('Could not open website')}
          </p>
        ) : null}
      </section>

      <section className="appearance-view__section">
        <span className="appearance-view__caption">{t('Style')}</span>
        <div className="appearance-view__grid appearance-view__grid--two">
          {(['island', 'notch'] as const).map((mode) => (
            <StyleButton
              key={mode}
              mode={mode}
              label={t(mode === 'island' ? 'Island' : 'Notch')}
              name={`${t('Switch pill style to')} ${t(mode === 'island' ? 'Island' : 'Notch')}`}
              current={draft.mode === mode}
              onChoose={() => appearance.updateDraft({ mode })}
            />
          ))}
        </div>
      </section>

      <section className="appearance-view__section">
        <div className="appearance-view__caption-row">
          <span className="appearance-view__caption">{t('Transparency')}</span>
          <span className="appearance-view__value">{draft.opacity}%</span>
        </div>
        <div className="appearance-view__bar">
          <div
            className="appearance-view__bar-fill"
            style={{ width: `${Math.max(0, Math.min(100, draft.opacity))}%` }}
          />
          <input
            className="appearance-view__range"
            type="range"
            min={30}
            max={100}
            step={1}
            value={draft.opacity}
            aria-label={t('Pill transparency')}
            aria-valuemin={30}
            aria-valuemax={100}
            aria-valuenow={draft.opacity}
            onChange={(event) => appearance.updateDraft({ opacity: Math.round(Number(event.currentTarget.value)) })}
          />
        </div>
      </section>

      <section className="appearance-view__section">
        <span className="appearance-view__caption">{t('Accent Color')}</span>
        <div className="appearance-view__accents">
          {ACCENT_COLORS.map((accent) => {
            const current = currentAccent === accent.name;
            return (
              <motion.button
                key={accent.value}
                type="button"
                className={`appearance-view__accent${current ? ' appearance-view__accent--current' : ''}`}
                style={{ background: accent.value }}
                aria-label={`${t(accent.name)} ${t('accent color')}`}
                aria-pressed={current}
                title={t(accent.name)}
                whileHover={{ scale: 1.15 }}
                whileTap={{ scale: 0.9 }}
                onClick={() => appearance.updateDraft({ accentColor: accent.value })}
              >
                {current ? <CheckIcon color={accent.name === 'White' ? '#000000' : '#ffffff'} /> : null}
              </motion.button>
            );
          })}
        </div>
      </section>

      <section className="appearance-view__section">
        <span className="appearance-view__caption">{t('Animation Speed')}</span>
        <div className="appearance-view__speeds">
          {SPEED_OPTIONS.map((option) => (
            <button
              key={option.label}
              type="button"
              className={`appearance-view__speed${props.animationSpeed === option.value ? ' appearance-view__speed--current' : ''}`}
              aria-label={`${t('Set animation speed to')} ${option.label}`}
              aria-pressed={props.animationSpeed === option.value}
              onClick={() => props.onAnimationSpeedChange(option.value)}
            >
              {option.label}
            </button>
          ))}
        </div>
      </section>

      <section className="appearance-view__section appearance-view__album">
        <div className="appearance-view__album-text">
          <span className="appearance-view__caption">{t('Album Art Accent')}</span>
          <span className="appearance-view__hint">{t('Use album colors as accent')}</span>
        </div>
        <button
          type="button"
          className={`appearance-view__album-switch${draft.useAlbumAccent ? ' appearance-view__album-switch--on' : ''}`}
          aria-label={t(draft.useAlbumAccent ? 'Disable album art accent' : 'Enable album art accent')}
          aria-pressed={draft.useAlbumAccent}
          onClick={() => appearance.updateDraft({ useAlbumAccent: !draft.useAlbumAccent })}
        >
          <motion.span
            className="appearance-view__album-knob"
            initial={false}
            animate={{ left: draft.useAlbumAccent ? 17 : 2 }}
            transition={SPRINGS.settingsSwitch}
          />
        </button>
      </section>

      <div className="appearance-view__actions">
        <button
          type="button"
          className="appearance-view__action"
          aria-label={t('Reset appearance settings to default')}
          onClick={resetToDefault}
        >
          {t('Reset to Default')}
        </button>
        <button
          type="button"
          className="appearance-view__action appearance-view__action--primary"
          aria-label={t('Save appearance settings')}
          onClick={save}
        >
          {t('Save')}
        </button>
      </div>
    </div>
  );
}

interface StyleButtonProps {
  mode: PillMode;
  label: string;
  name: string;
  current: boolean;
  onChoose: () => void;
}

// The shape of each style, growing while the pointer is over its button.
const kShapeVariants = {
  island: {
    rest: { width: 44, height: 11, borderRadius: 6 },
    hover: { width: 56, height: 14, borderRadius: 7 },
  },
  notch: {
    rest: { width: 44, height: 11, borderBottomLeftRadius: 6, borderBottomRightRadius: 6 },
    hover: { width: 56, height: 14, borderBottomLeftRadius: 7, borderBottomRightRadius: 7 },
  },
} as const;

function StyleButton({ mode, label, name, current, onChoose }: StyleButtonProps) {
  return (
    <motion.button
      type="button"
      className="appearance-view__choice appearance-view__style"
      aria-label={name}
      aria-pressed={current}
      initial="rest"
      animate="rest"
      whileHover="hover"
      whileTap={{ scale: 0.97 }}
      onClick={onChoose}
    >
      <span className={`appearance-view__shape-box appearance-view__shape-box--${mode}`} aria-hidden="true">
        {mode === 'notch' ? <span className="appearance-view__hairline" /> : null}
        <motion.span
          className={`appearance-view__shape appearance-view__shape--${mode}`}
          variants={kShapeVariants[mode]}
          transition={SPRINGS.stylePreview}
        />
      </span>
      <span>{label}</span>
    </motion.button>
  );
}
