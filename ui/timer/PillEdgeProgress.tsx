import { motion, useMotionValue, useTransform, type MotionValue } from 'motion/react';
import { useEffect } from 'react';
import './PillEdgeProgress.css';

export interface EdgeOutline {
  /** Corner radius R = max(0, H / 2 − 1). */
  radius: number;
  /** L = 2 × max(0, W − 2R) + 2πR, the dash length. */
  length: number;
  /** The outline inset by 1 px, starting at the left end of the top edge's straight part, clockwise. */
  path: string;
}

export function edgeOutline(width: number, height: number): EdgeOutline {
  const radius = Math.max(0, height / 2 - 1);
  const length = 2 * Math.max(0, width - 2 * radius) + 2 * Math.PI * radius;
  const left = 1 + radius;
  const right = Math.max(left, width - 1 - radius);
  const top = 1;
  const bottom = top + 2 * radius;
  const path =
    `M ${left} ${top} H ${right} ` +
    `A ${radius} ${radius} 0 0 1 ${right} ${bottom} ` +
    `H ${left} ` +
    `A ${radius} ${radius} 0 0 1 ${left} ${top} Z`;
  return { radius, length, path };
}

type NumberSource = MotionValue<number> | number;

// Accepts the pill's animated size or a fixed one.
function useNumberValue(source: NumberSource): MotionValue<number> {
  const own = useMotionValue(typeof source === 'number' ? source : source.get());
  useEffect(() => {
    if (typeof source === 'number') own.set(source);
  }, [own, source]);
  return typeof source === 'number' ? own : source;
}

export interface PillEdgeProgressProps {
  /** Remaining fraction, 1 at the start and 0 at the end; followed without easing. */
  progress: number;
  width: NumberSource;
  height: NumberSource;
}

/** The timer's progress drawn along the pill's border, over the whole pill and ignoring the pointer. */
export function PillEdgeProgress(props: PillEdgeProgressProps) {
  const width = useNumberValue(props.width);
  const height = useNumberValue(props.height);
  const progress = useNumberValue(props.progress);

  // Each drawn value is computed straight from its inputs, so a change of any
  // of them (the size every frame, the progress every second) redraws at once.
  const path = useTransform([width, height], ([w, h]: number[]) => edgeOutline(w!, h!).path);
  const length = useTransform([width, height], ([w, h]: number[]) => edgeOutline(w!, h!).length);
  const offset = useTransform([width, height, progress], ([w, h, p]: number[]) => edgeOutline(w!, h!).length * (1 - p!));

  return (
    <motion.svg className="pill-edge-progress" style={{ width, height }} aria-hidden="true" focusable="false">
      <motion.path className="pill-edge-progress__track" d={path} />
      <motion.path
        className="pill-edge-progress__bar"
        d={path}
        style={{ strokeDasharray: length, strokeDashoffset: offset }}
      />
    </motion.svg>
  );
}
