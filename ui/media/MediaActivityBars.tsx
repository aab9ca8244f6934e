import { ShadowAnimation } from '../appearance';
import bars from './MediaActivityBars.shadow.css?raw';
import './MediaActivityBars.css';

const kBars = ['bar', 'bar', 'bar'] as const;

/**
 * Three small bars that bounce while media plays. The bounce is a style-sheet animation of each bar's
 * vertical scale, so the compositor runs it without script or layout for as long as anything plays. When
 * nothing plays they stand still at their lowest, so the collapsed pill repaints nothing. The bars and
 * their bounce live in the box's shadow root, out of the page's hearing (ShadowAnimation.tsx).
 */
export function MediaActivityBars(props: { isPlaying: boolean }) {
  return (
    <ShadowAnimation
      className={props.isPlaying ? 'media-bars media-bars--playing' : 'media-bars'}
      sheet={bars}
      parts={kBars}
      aria-hidden="true"
    />
  );
}
