import { useRef, type KeyboardEvent } from 'react';
import './ChoiceGroup.css';

export interface ChoiceOption<V extends string> {
  value: V;
  label: string;
}

export interface ChoiceGroupProps<V extends string> {
  name: string;
  options: ReadonlyArray<ChoiceOption<V>>;
  value: V;
  onChange: (value: V) => void;
  /** Options stacked in a column instead of side by side. */
  stacked?: boolean;
}

/**
 * One choice of a few, drawn inside the panel rather than as a native pop-up list (which would open a
 * window of its own beside the overlay). Arrow keys move the choice, as in any radio group.
 */
export function ChoiceGroup<V extends string>({ name, options, value, onChange, stacked }: ChoiceGroupProps<V>) {
  const buttons = useRef<Array<HTMLButtonElement | null>>([]);
  const selected = Math.max(
    0,
    options.findIndex((option) => option.value === value),
  );

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === 'ArrowRight' || event.key === 'ArrowDown' ? 1 : event.key === 'ArrowLeft' || event.key === 'ArrowUp' ? -1 : 0;
    if (step === 0) return;
    event.preventDefault();
    const next = (selected + step + options.length) % options.length;
    onChange(options[next].value);
    buttons.current[next]?.focus();
  };

  return (
    <div
      className={`choice-group${stacked ? ' choice-group--stacked' : ''}`}
      role="radiogroup"
      aria-label={name}
      onKeyDown={onKeyDown}
    >
      {options.map((option, index) => {
        const checked = option.value === value;
        return (
          <button
            key={option.value}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            type="button"
            role="radio"
            aria-checked={checked}
            tabIndex={index === selected ? 0 : -1}
            className={`choice-group__option${checked ? ' choice-group__option--checked' : ''}`}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
