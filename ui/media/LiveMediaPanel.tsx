import { MediaPanel, type MediaPanelProps } from './MediaPanel';
import type { MediaModel } from './mediaModel';
import { useMediaTimeline } from './useMediaModel';

/** The media panel reading the playing position from the model itself, so only it redraws as that moves. */
export function LiveMediaPanel({ model, ...props }: Omit<MediaPanelProps, 'timeline'> & { model: MediaModel }) {
  return <MediaPanel {...props} timeline={useMediaTimeline(model)} />;
}
