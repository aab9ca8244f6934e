import { useRecoveryWindow } from './useRecoveryWindow';
import './RecoveryScreen.css';

export { RECOVERY_WINDOW_SIZE } from './useRecoveryWindow';

export interface RecoveryScreenProps {
  onTryAgain: () => void;
  onReload: () => void;
}

/** Shown instead of the pill after a drawing failure. English in every language: it lies outside the localiser. */
export function RecoveryScreen({ onTryAgain, onReload }: RecoveryScreenProps) {
  useRecoveryWindow();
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
