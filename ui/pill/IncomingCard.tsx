import type { Translate } from './pillTypes';
import './IncomingCard.css';

/** The plain incoming card used until the notifications feature supplies its own. */
export function IncomingCard(props: {
  title: string;
  appName: string;
  body: string;
  t: Translate;
  onDismiss: () => void;
  onActivate: () => void;
}) {
  return (
    <div className="pill-card" role="alert">
      <button type="button" className="pill-card__main" onClick={props.onActivate}>
        <span className="pill-card__app">{props.appName}</span>
        <span className="pill-card__title">{props.title}</span>
        {props.body && <span className="pill-card__body">{props.body}</span>}
      </button>
      <button type="button" className="pill-card__dismiss" aria-label={props.t('Dismiss notification')} onClick={props.onDismiss}>
        <span aria-hidden="true">×</span>
      </button>
    </div>
  );
}
