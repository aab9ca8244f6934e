import './MediaActivityBars.css';

const kBars = [0, 1, 2];

/**
 * Three small bars that bounce while media plays. The bounce is a style-sheet animation of each bar's
 * vertical scale, so the compositor runs it without script or layout for as long as anything plays. When
 * nothing plays they stand still at their lowest, so the collapsed pill repaints nothing.
 */
export function MediaActivityBars(props: { isPlaying: boolean }) {
  return (
    <span className={props.isPlaying ? 'media-bars media-bars--playing' : 'media-bars'} aria-hidden="true">
      {kBars.map((index) => (
        <span key={index} className="media-bars__bar" />
      ))}
    </span>
  );
}
