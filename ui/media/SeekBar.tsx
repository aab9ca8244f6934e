import { useState, type KeyboardEvent, type PointerEvent } from 'react';
import { useT } from '../i18n';
import { formatTrackTime } from './mediaText';
import type { MediaTimelineState } from './mediaTypes';
import './SeekBar.css';

export const kSeekStepMs = 5000;
export const kDefaultSeekColour = '#3B82F6';

export interface SeekBarProps {
  timeline: MediaTimelineState | null;
  accentColor?: string | null;
  onSeek: (positionMs: number) => void;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function fractionAt(event: PointerEvent<HTMLElement>): number {
  const box = event.currentTarget.getBoundingClientRect();
  if (!(box.width > 0)) return 0;
  return clamp((event.clientX - box.left) / box.width, 0, 1);
}

/** The track position as a slider: drag or click to seek, or use the arrow keys, Home and End. */
export function SeekBar({ timeline, accentColor, onSeek }: SeekBarProps) {
  const t = useT();
  const [dragFraction, setDragFraction] = useState<number | null>(null);
  if (!timeline || timeline.durationMs <= 0) return null;

  const { positionMs, durationMs, canSeek } = timeline;
  const dragging = dragFraction !== null;
  const fraction = dragging ? dragFraction : clamp(positionMs / durationMs, 0, 1);
  const shownMs = dragging ? dragFraction * durationMs : positionMs;
  const colour = accentColor || kDefaultSeekColour;

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (!canSeek) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDragFraction(fractionAt(event));
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (dragFraction === null) return;
    setDragFraction(fractionAt(event));
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    if (dragFraction === null) return;
    const target = fractionAt(event);
    setDragFraction(null);
    onSeek(target * durationMs);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!canSeek) return;
    let target: number;
    switch (event.key) {
      case 'ArrowRight':
      case 'ArrowUp':
        target = positionMs + kSeekStepMs;
        break;
      case 'ArrowLeft':
      case 'ArrowDown':
        target = positionMs - kSeekStepMs;
        break;
      case 'Home':
        target = 0;
        break;
      case 'End':
        target = durationMs;
        break;
      default:
        return;
    }
    event.preventDefault();
    onSeek(clamp(target, 0, durationMs));
  };

  return (
    <div className="seek-bar">
      <div
        role="slider"
        aria-label={t('Seek')}
        aria-valuemin={0}
        aria-valuemax={durationMs}
        aria-valuenow={Math.round(shownMs)}
        aria-valuetext={formatTrackTime(shownMs)}
        aria-disabled={canSeek ? undefined : true}
        tabIndex={canSeek ? 0 : -1}
        className={`seek-bar__track${canSeek ? ' seek-bar__track--seekable' : ''}${
          dragging ? ' seek-bar__track--dragging' : ''
        }`}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={() => setDragFraction(null)}
        onKeyDown={onKeyDown}
      >
        <div className="seek-bar__fill" style={{ width: `${fraction * 100}%`, background: colour }} />
        {canSeek && <div className="seek-bar__thumb" style={{ left: `${fraction * 100}%`, background: colour }} />}
      </div>
      <div className="seek-bar__times" aria-hidden="true">
        <span>{formatTrackTime(shownMs)}</span>
        <span>{formatTrackTime(durationMs)}</span>
      </div>
    </div>
  );
}
