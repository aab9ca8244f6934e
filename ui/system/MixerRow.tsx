import { motion } from 'motion/react';
import { MOTION_PRESETS } from '../appearance';
import { SpeakerMutedIcon, SpeakerOneWaveIcon } from './icons';
import type { MixerSession } from './mixerModel';
import { mixerBadgeColor } from './mixerBadgeColor';
import { englishText, type Translate } from './translate';
import { useValueSlider } from './useValueSlider';
import { SliderTrack } from './VolumeSlider';
import './MixerRow.css';

export interface MixerRowProps {
  session: MixerSession;
  /** The mixer model's `setSessionVolume` (0.0–1.0). */
  onVolumeChange: (processId: number, volume: number) => unknown;
  /** The mixer model's `setSessionMute`. */
  onMuteChange: (processId: number, muted: boolean) => unknown;
  t?: Translate;
}

/** One application's session: badge, mute button, name, volume and a thin slider under them. */
export function MixerRow({ session, onVolumeChange, onMuteChange, t = englishText }: MixerRowProps) {
  const percent = Math.round(session.volume * 100);
  const slider = useValueSlider({
    value: percent,
    onSend: (value) => onVolumeChange(session.processId, value / 100),
    mode: 'release',
  });
  const fill = session.isMuted
    ? 'rgba(255, 255, 255, 0.2)'
    : session.isActive
      ? 'rgba(255, 255, 255, 0.5)'
      : 'rgba(255, 255, 255, 0.3)';
  const initial = (session.appName.trim()[0] ?? '?').toUpperCase();
  return (
    <div className="mixer-row">
      <div className="mixer-row__line">
        <span className="mixer-row__badge" style={{ background: mixerBadgeColor(session.appName) }} aria-hidden="true">
          {initial}
        </span>
        <motion.button
          type="button"
          className={session.isMuted ? 'mixer-row__mute mixer-row__mute--muted' : 'mixer-row__mute'}
          aria-label={`${session.isMuted ? t('Unmute') : t('Mute')} ${session.appName}`}
          onClick={() => {
            Promise.resolve(onMuteChange(session.processId, !session.isMuted)).catch(() => undefined);
          }}
          {...MOTION_PRESETS.icon}
        >
          {session.isMuted ? <SpeakerMutedIcon size={12} /> : <SpeakerOneWaveIcon size={12} />}
        </motion.button>
        <span
          className={session.isActive ? 'mixer-row__name mixer-row__name--active' : 'mixer-row__name'}
          title={session.appName}
        >
          {session.appName}
        </span>
        <span className="mixer-row__value">{slider.shown}%</span>
      </div>
      <SliderTrack
        shown={slider.shown}
        dragging={slider.dragging}
        label={`${session.appName} ${t('Volume level')}`}
        fill={fill}
        thin
        inputProps={slider.inputProps}
      />
    </div>
  );
}
