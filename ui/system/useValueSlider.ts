import { useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { ValueThrottle } from './valueThrottle';

/**
 * How a slider sends while dragged:
 * - "release": during a drag changes only move the shown value; releasing the
 *   mouse or a touch anywhere in the window, or leaving the control by focus,
 *   sends the final value at once. Changes outside a drag (keyboard) go
 *   through the value throttle.
 * - "continuous": every change goes through the value throttle; releasing on
 *   the control, or the pointer leaving it during a drag, sends the final value
 *   at once.
 */
export type SliderDragMode = 'release' | 'continuous';

export interface ValueSliderOptions {
  /** The model's value; the slider shows it whenever it is not being changed. */
  value: number;
  onSend: (value: number) => unknown;
  mode: SliderDragMode;
}

export interface ValueSlider {
  shown: number;
  dragging: boolean;
  inputProps: {
    value: number;
    onChange: (event: ChangeEvent<HTMLInputElement>) => void;
    onMouseDown: () => void;
    onTouchStart?: () => void;
    onMouseUp?: () => void;
    onTouchEnd?: () => void;
    onMouseLeave?: () => void;
    onBlur: () => void;
  };
}

export function useValueSlider({ value, onSend, mode }: ValueSliderOptions): ValueSlider {
  const [local, setLocal] = useState<number | null>(null);
  const [dragging, setDragging] = useState(false);
  const localRef = useRef<number | null>(null);
  const draggingRef = useRef(false);
  const sendRef = useRef(onSend);
  const releaseRef = useRef<(() => void) | null>(null);

  useEffect(() => {
    sendRef.current = onSend;
  }, [onSend]);

  const clearLocal = useCallback(() => {
    localRef.current = null;
    setLocal(null);
  }, []);

  const [throttle] = useState(
    () =>
      new ValueThrottle<number>((sent) => {
        // Failures belong to the model (it restores its own state); the slider
        // returns to the model's value once the change has settled.
        let result: unknown;
        try {
          result = sendRef.current(sent);
        } catch {
          result = undefined;
        }
        Promise.resolve(result)
          .catch(() => undefined)
          .finally(() => {
            if (!draggingRef.current && localRef.current === sent) clearLocal();
          });
      }),
  );

  // While not being changed, the slider follows the model.
  useEffect(() => {
    if (!draggingRef.current) clearLocal();
  }, [value, clearLocal]);

  const stopWatchingRelease = () => {
    releaseRef.current?.();
    releaseRef.current = null;
  };

  const endDrag = () => {
    if (!draggingRef.current) return;
    draggingRef.current = false;
    setDragging(false);
    stopWatchingRelease();
    if (localRef.current !== null) throttle.sendNow(localRef.current);
  };

  const startDrag = () => {
    if (draggingRef.current) return;
    draggingRef.current = true;
    setDragging(true);
    if (mode === 'release') {
      const release = () => endDrag();
      window.addEventListener('mouseup', release);
      window.addEventListener('touchend', release);
      releaseRef.current = () => {
        window.removeEventListener('mouseup', release);
        window.removeEventListener('touchend', release);
      };
    }
  };

  useEffect(
    () => () => {
      stopWatchingRelease();
      throttle.dispose();
    },
    [throttle],
  );

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const next = Number(event.target.value);
    if (!Number.isFinite(next)) return;
    localRef.current = next;
    setLocal(next);
    if (mode === 'release' && draggingRef.current) return;
    throttle.push(next);
  };

  const shown = local ?? value;
  const common = { value: shown, onChange, onMouseDown: startDrag };
  const inputProps: ValueSlider['inputProps'] =
    mode === 'release'
      ? { ...common, onBlur: endDrag }
      : {
          ...common,
          onTouchStart: startDrag,
          onMouseUp: endDrag,
          onTouchEnd: endDrag,
          onMouseLeave: () => {
            if (draggingRef.current) endDrag();
          },
          onBlur: endDrag,
        };
  return { shown, dragging, inputProps };
}
