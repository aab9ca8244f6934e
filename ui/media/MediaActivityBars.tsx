import { motion } from 'motion/react';
import './MediaActivityBars.css';

const kHeights = [4, 12, 6, 10, 4];
const kBars = [0, 1, 2];

/**
 * Three small bars that bounce while media plays. When nothing plays they stand still at their lowest,
 * so the collapsed pill repaints nothing.
 */
export function MediaActivityBars(props: { isPlaying: boolean }) {
  return (
    <span className="media-bars" aria-hidden="true">
      {kBars.map((index) =>
        props.isPlaying ? (
          <motion.span
            key={index}
            className="media-bars__bar"
            initial={{ height: 4 }}
            animate={{ height: kHeights }}
            transition={{ duration: 0.8, ease: 'easeInOut', repeat: Infinity, delay: index * 0.15 }}
          />
        ) : (
          <span key={index} className="media-bars__bar" />
        ),
      )}
    </span>
  );
}
