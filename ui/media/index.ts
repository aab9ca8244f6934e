// Media: the model that polls what is playing and forwards the transport
// controls, the media tab's panel with its seek bar, and the activity bars
// the collapsed pill shows while something plays.
//
// Shell wiring:
//   const media = useMediaModel(1500);            // state (without the timeline) + actions + model
//   <LiveMediaPanel model={media.model} media={media.media} recentSources={media.recentSources}
//     playbackInfo={media.playbackInfo} accentColor={effectiveAccent} playPause={media.playPause}
//     next={media.next} previous={media.previous} toggleRepeat={media.toggleRepeat}
//     toggleShuffle={media.toggleShuffle} pauseOtherSessions={media.pauseOtherSessions}
//     seekTo={media.seekTo} />
//   compact views: mediaBars: (m) => <MediaActivityBars isPlaying={m.isPlaying} />
// Views read the localiser themselves (useT) and render host texts as text.

export { useMediaModel, useMediaTimeline, type MediaHandle } from './useMediaModel';
export { LiveMediaPanel } from './LiveMediaPanel';
export {
  MediaModel,
  kDefaultMediaInterval,
  kInitialMediaState,
  kMediaControlsFeature,
  kMediaSessionFeature,
  mediaSchedule,
  type MediaModelOptions,
  type MediaShellState,
  type MediaState,
} from './mediaModel';
export {
  toMediaRecord,
  type MediaPlaybackState,
  type MediaRecord,
  type MediaTimelineState,
  type RepeatMode,
} from './mediaTypes';
export { formatTrackTime, sourceDisplayName } from './mediaText';
export { MediaPanel, type MediaPanelProps } from './MediaPanel';
export { SeekBar, kSeekStepMs, type SeekBarProps } from './SeekBar';
export { MediaActivityBars } from './MediaActivityBars';
