import type { AnnouncerSnapshot } from './announcer';
import './LiveRegions.css';

/**
 * The two live regions: each region is read out whole whenever its text changes. The assertive one
 * interrupts what the screen reader is saying; the polite one waits.
 */
export function LiveRegions({ politeAnnouncement, assertiveAnnouncement }: AnnouncerSnapshot) {
  return (
    <div className="live-regions">
      <div role="status" aria-live="polite" aria-atomic="true">
        {politeAnnouncement ?? ''}
      </div>
      <div role="alert" aria-live="assertive" aria-atomic="true">
        {assertiveAnnouncement ?? ''}
      </div>
    </div>
  );
}
