import { SpeakerOneWaveIcon } from './icons';
import type { MixerSession } from './mixerModel';
import { MixerRow } from './MixerRow';
import { englishText, type Translate } from './translate';
import './AppVolumes.css';

export interface AppVolumesProps {
  sessions: MixerSession[];
  onVolumeChange: (processId: number, volume: number) => unknown;
  onMuteChange: (processId: number, muted: boolean) => unknown;
  t?: Translate;
}

/** The mixer box of the settings panel: one row per session, or the empty state. */
export function AppVolumes({ sessions, onVolumeChange, onMuteChange, t = englishText }: AppVolumesProps) {
  return (
    <div className="app-volumes">
      <div className="app-volumes__title">{t('App Volumes')}</div>
      {sessions.length === 0 ? (
        <div className="app-volumes__empty">
          <SpeakerOneWaveIcon size={14} />
          <span>{t('No apps playing audio')}</span>
        </div>
      ) : (
        <div className="app-volumes__list">
          {sessions.map((session, index) => (
            // Keyed by process id; a process with two sessions gets a second key.
            <MixerRow
              key={`${session.processId}-${sessions.slice(0, index).filter((s) => s.processId === session.processId).length}`}
              session={session}
              onVolumeChange={onVolumeChange}
              onMuteChange={onMuteChange}
              t={t}
            />
          ))}
        </div>
      )}
    </div>
  );
}
