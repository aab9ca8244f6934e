import { motion } from 'motion/react';
import type { KeyboardEvent } from 'react';
import { MOTION_PRESETS } from '../appearance';
import { useT } from '../i18n';
import { PauseIcon, NextIcon, PlayIcon, PreviousIcon, RepeatIcon, ShuffleIcon } from './icons';
import { MediaActivityBars } from './MediaActivityBars';
import { sourceDisplayName } from './mediaText';
import type { MediaPlaybackState, MediaRecord, MediaTimelineState } from './mediaTypes';
import { kDefaultSeekColour, SeekBar } from './SeekBar';
import './MediaPanel.css';

export interface MediaPanelProps {
  media: MediaRecord | null;
  recentSources: readonly string[];
  timeline: MediaTimelineState | null;
  playbackInfo: MediaPlaybackState | null;
  /** The effective accent ("#rrggbb"), or none. */
  accentColor?: string | null;
  playPause: () => void;
  next: () => void;
  previous: () => void;
  toggleRepeat?: () => void;
  toggleShuffle?: () => void;
  pauseOtherSessions?: () => void;
  seekTo?: (positionMs: number) => void;
}

// Enter and Space also act on the step and play buttons (as a click would),
// without the key's default second activation.
function activateOnKeys(action: () => void) {
  return (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    action();
  };
}

/** The media tab: what is playing, its position and the transport controls. */
export function MediaPanel(props: MediaPanelProps) {
  const t = useT();
  const { media, playbackInfo, accentColor } = props;

  if (!media) {
    return (
      <div className="media-panel media-panel--empty">
        <div className="media-panel__empty-art" aria-hidden="true">
          <span>🎵</span>
        </div>
        <p className="media-panel__empty-title">{t('No media playing')}</p>
        <p className="media-panel__empty-hint">{t('Play something in Spotify, YouTube, etc.')}</p>
      </div>
    );
  }

  const source = sourceDisplayName(media.appName);
  const accent = accentColor || kDefaultSeekColour;
  const shuffleOn = playbackInfo?.isShuffle ?? false;
  const repeatMode = playbackInfo?.repeatMode ?? 'none';
  const icon = MOTION_PRESETS.icon;
  const button = MOTION_PRESETS.button;
  const title = media.title || t('Unknown Track');
  const showSources = props.recentSources.length > 0 || props.pauseOtherSessions !== undefined;

  return (
    <div className="media-panel">
      <div className="media-panel__top">
        <div className="media-panel__art" aria-hidden="true">
          🎵
        </div>
        <div className="media-panel__text">
          <span className="media-panel__title" title={title}>
            {title}
          </span>
          <span className="media-panel__artist">{media.artist || t('Unknown Artist')}</span>
          {source && <span className="media-panel__source">{`${t('via')} ${source}`}</span>}
        </div>
        <MediaActivityBars isPlaying={media.isPlaying} />
      </div>

      {props.seekTo && <SeekBar timeline={props.timeline} accentColor={accentColor} onSeek={props.seekTo} />}

      <div className="media-panel__controls" role="group" aria-label={t('Media playback controls')}>
        {props.toggleShuffle && (
          <motion.button
            type="button"
            className="media-panel__button media-panel__button--small"
            style={{ color: shuffleOn ? accent : 'rgba(255, 255, 255, 0.5)' }}
            aria-label={shuffleOn ? t('Disable shuffle') : t('Enable shuffle')}
            aria-pressed={shuffleOn}
            onClick={props.toggleShuffle}
            {...icon}
          >
            <ShuffleIcon />
          </motion.button>
        )}
        <motion.button
          type="button"
          className="media-panel__button media-panel__button--step"
          aria-label={t('Previous track')}
          onClick={props.previous}
          onKeyDown={activateOnKeys(props.previous)}
          {...icon}
        >
          <PreviousIcon />
        </motion.button>
        <motion.button
          type="button"
          className="media-panel__button media-panel__button--main"
          style={{ background: accentColor ? `${accentColor}40` : 'rgba(255, 255, 255, 0.2)' }}
          aria-label={media.isPlaying ? t('Pause playback') : t('Play playback')}
          onClick={props.playPause}
          onKeyDown={activateOnKeys(props.playPause)}
          {...button}
        >
          {media.isPlaying ? <PauseIcon /> : <PlayIcon />}
        </motion.button>
        <motion.button
          type="button"
          className="media-panel__button media-panel__button--step"
          aria-label={t('Next track')}
          onClick={props.next}
          onKeyDown={activateOnKeys(props.next)}
          {...icon}
        >
          <NextIcon />
        </motion.button>
        {props.toggleRepeat && (
          <motion.button
            type="button"
            className="media-panel__button media-panel__button--small"
            style={{ color: repeatMode !== 'none' ? accent : 'rgba(255, 255, 255, 0.5)' }}
            aria-label={`${t('Repeat')}: ${t(repeatMode)}`}
            onClick={props.toggleRepeat}
            {...icon}
          >
            <RepeatIcon one={repeatMode === 'track'} />
          </motion.button>
        )}
      </div>

      {showSources && (
        <div className="media-panel__sources">
          {props.pauseOtherSessions && (
            <button
              type="button"
              className="media-panel__pause-others"
              aria-label={t('Pause audio in other apps')}
              onClick={props.pauseOtherSessions}
            >
              {t('Pause other sessions')}
            </button>
          )}
          {props.recentSources.length > 0 && (
            <div className="media-panel__chips" role="list">
              {props.recentSources.slice(0, 5).map((name) => (
                <span
                  key={name}
                  role="listitem"
                  className={`media-panel__chip${name === media.appName ? ' media-panel__chip--current' : ''}`}
                  aria-label={`${t('Recent media source')} ${name}`}
                >
                  {sourceDisplayName(name) ?? name}
                </span>
              ))}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
