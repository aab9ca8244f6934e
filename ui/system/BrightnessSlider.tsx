import { SunIcon } from './icons';
import { englishText, type Translate } from './translate';
import { useValueSlider } from './useValueSlider';
import { SliderTrack } from './VolumeSlider';
import './sliders.css';

export interface BrightnessSliderProps {
  /** The brightness model's level, 0–100. */
  level: number;
  isSupported: boolean;
  /** The brightness model's `setBrightness`. */
  onChange: (level: number) => unknown;
  t?: Translate;
}

/**
 * The display brightness. Every change, also while dragging, goes out at most
 * every 100 ms; releasing on the control or leaving it sends the final value.
 * Without support it is marked disabled for assistive technology but still works.
 */
export function BrightnessSlider({ level, isSupported, onChange, t = englishText }: BrightnessSliderProps) {
  const slider = useValueSlider({ value: level, onSend: onChange, mode: 'continuous' });
  return (
    <div className="system-slider">
      <span className="system-slider__tile system-slider__tile--sun" aria-hidden="true">
        <SunIcon level={slider.shown} size={16} />
      </span>
      <SliderTrack
        shown={slider.shown}
        dragging={slider.dragging}
        label={t('Brightness level')}
        fill="rgba(251, 191, 36, 0.6)"
        step={1}
        disabledForAssistiveTechnology={!isSupported}
        inputProps={slider.inputProps}
      />
      <span className="system-slider__value">{slider.shown}%</span>
    </div>
  );
}
