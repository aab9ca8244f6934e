import { useEffect } from 'react';
import { hostApi } from '../bridge';
import './RecoveryScreen.css';

/**
 * The window size the screen needs: the 448 px column with 24 px padding around it, and room for the title,
 * two lines of text and the buttons. The pill's last size (often 180 × 36) would hide all of it.
 */
export const RECOVERY_WINDOW_SIZE = { width: 496, height: 240 } as const;

export interface RecoveryScreenProps {
  onTryAgain: () => void;
  onReload: () => void;
}

/** Shown instead of the pill after a drawing failure. English in every language: it lies outside the localiser. */
export function RecoveryScreen({ onTryAgain, onReload }: RecoveryScreenProps) {
  // While it shows, the window fits it and takes the pointer; the pill sizes the window again when it returns.
  useEffect(() => {
    void hostApi.resizeAndCenter(RECOVERY_WINDOW_SIZE.width, RECOVERY_WINDOW_SIZE.height).catch(() => undefined);
    void hostApi.setClickThrough(false).catch(() => undefined);
  }, []);
  return (
    <div className="recovery-screen" role="alert">
      <div className="recovery-screen__content">
        <h1 className="recovery-screen__title">TORVEL recovered from an error</h1>
        <p className="recovery-screen__text">
          Something crashed in the UI. Try again, or reload if controls stop responding.
        </p>
        <div className="recovery-screen__actions">
          <button type="button" className="recovery-screen__button recovery-screen__button--try" onClick={onTryAgain}>
            Try again
          </button>
          <button type="button" className="recovery-screen__button recovery-screen__button--reload" onClick={onReload}>
            Reload
          </button>
        </div>
      </div>
    </div>
  );
}
