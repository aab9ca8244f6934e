import { motion } from 'motion/react';
import { MOTION_PRESETS } from '../appearance';
import { SpeakerMutedIcon, SpeakerOneWaveIcon, SpeakerTwoWavesIcon } from './icons';
import { englishText, type Translate } from './translate';
import { useValueSlider } from './useValueSlider';
import './sliders.css';

export interface VolumeSliderProps {
  /** The volume model's level, 0–100. */
  level: number;
  isMuted: boolean;
  /** The volume model's `setVolume`. */
  onChange: (level: number) => unknown;
  /** The volume model's `toggleMute`. */
  onToggleMute: () => unknown;
  t?: Translate;
}

/** The master volume: a mute button, a track with an invisible range control over it, and the value. */
export function VolumeSlider({ level, isMuted, onChange, onToggleMute, t = englishText }: VolumeSliderProps) {
  const slider = useValueSlider({ value: level, onSend: onChange, mode: 'release' });
  const silent = isMuted || slider.shown === 0;
  const Icon = silent ? SpeakerMutedIcon : slider.shown < 50 ? SpeakerOneWaveIcon : SpeakerTwoWavesIcon;
  const toggle = () => {
    // A failed toggle keeps the state the next poll reports.
    Promise.resolve(onToggleMute()).catch(() => undefined);
  };
  return (
    <div className="system-slider">
      <motion.button
        type="button"
        className="system-slider__tile system-slider__tile--button"
        aria-label={silent ? t('Unmute volume') : t('Mute volume')}
        onClick={toggle}
        {...MOTION_PRESETS.button}
      >
        <Icon size={16} />
      </motion.button>
      <SliderTrack
        shown={slider.shown}
        dragging={slider.dragging}
        label={t('Volume level')}
        fill="rgba(255, 255, 255, 0.6)"
        inputProps={slider.inputProps}
      />
      <span className="system-slider__value">{slider.shown}%</span>
    </div>
  );
}

export interface SliderTrackProps {
  shown: number;
  dragging: boolean;
  label: string;
  fill: string;
  inputProps: ReturnType<typeof useValueSlider>['inputProps'];
  disabledForAssistiveTechnology?: boolean;
  step?: number;
  thin?: boolean;
}

/** A rounded track filled to the shown percentage, under an invisible range control 0–100. */
export function SliderTrack({ shown, dragging, label, fill, inputProps, disabledForAssistiveTechnology, step, thin }: SliderTrackProps) {
  const percent = Math.min(100, Math.max(0, shown));
  return (
    <div className={thin ? 'system-slider__track system-slider__track--thin' : 'system-slider__track'}>
      <div
        className="system-slider__fill"
        style={{ width: `${percent}%`, background: fill, transition: dragging ? 'none' : undefined }}
      />
      <input
        type="range"
        className="system-slider__input"
        min={0}
        max={100}
        step={step}
        aria-label={label}
        aria-valuetext={`${percent}%`}
        aria-disabled={disabledForAssistiveTechnology || undefined}
        style={disabledForAssistiveTechnology ? { cursor: 'not-allowed' } : undefined}
        {...inputProps}
      />
    </div>
  );
}
