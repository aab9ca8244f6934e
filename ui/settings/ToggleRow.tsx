import { motion } from 'motion/react';
import type { KeyboardEvent } from 'react';
import { SPRINGS } from '../appearance';
import { useT } from '../i18n';
import './ToggleRow.css';

export interface ToggleRowProps {
  label: string;
  description?: string;
  checked: boolean;
  onToggle: () => void;
  /** The localiser's lookup for "enabled" / "disabled"; the surrounding localiser's by default. */
  t?: (text: string) => string;
}

/** A labelled on/off switch whose name says its state ("Show seconds: enabled"). */
export function ToggleRow({ label, description, checked, onToggle, t: givenT }: ToggleRowProps) {
  const contextT = useT();
  const t = givenT ?? contextT;
  // Enter and Space are handled here, and their native click is suppressed, so each press toggles once.
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onToggle();
  };
  return (
    <div className="toggle-row">
      <div className="toggle-row__text">
        <span className="toggle-row__label">{label}</span>
        {description ? <span className="toggle-row__description">{description}</span> : null}
      </div>
      <button
        type="button"
        className={`toggle-row__switch${checked ? ' toggle-row__switch--on' : ''}`}
        aria-label={`${label}: ${t(checked ? 'enabled' : 'disabled')}`}
        aria-pressed={checked}
        onClick={onToggle}
        onKeyDown={onKeyDown}
      >
        <motion.span
          className="toggle-row__knob"
          initial={false}
          animate={{ x: checked ? 20 : 0 }}
          transition={SPRINGS.settingsSwitch}
        />
      </button>
    </div>
  );
}
