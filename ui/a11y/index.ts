// Screen-reader announcements, the focus trap of the open panel, and the document-wide focus ring and
// high-contrast style (importing this module applies a11y.css).
//
// Shell wiring (the document's tree, outermost first: crash recorder / error boundary → placement root →
// localiser → pill shell; the announcer provider sits inside the localiser, around the shell, so that views
// and the shell's couplings share one announcer):
//   <CrashRecoveryRoot>
//     <PlacementRoot>
//       <Localizer>
//         <AnnouncerProvider>
//           <PillShell … liveRegions={<AnnouncerRegions />} focusTrap={trapFocus} t={t} locale={locale} />
//         </AnnouncerProvider>
//       </Localizer>
//     </PlacementRoot>
//   </CrashRecoveryRoot>
// In the shell's couplings: const { announce, listChangeAnnouncer } = useAnnouncer();
//   announce(message) is polite, announce(message, 'assertive') interrupts (timer completion);
//   listChangeAnnouncer(live, previousLive, 'notification', 'notifications', 'notifications').
// Without a provider useAnnouncer() answers a handle that announces nothing.

import './a11y.css';

export {
  Announcer,
  ANNOUNCEMENT_VISIBLE_MS,
  DEFAULT_ANNOUNCER_OPTIONS,
  type AnnouncementPriority,
  type AnnouncerOptions,
  type AnnouncerSnapshot,
} from './announcer';
export { createListChangeAnnouncer, listChangeMessage, type ListChangeAnnouncerFn } from './listChangeAnnouncer';
export { LiveRegions } from './LiveRegions';
export { AnnouncerProvider, AnnouncerRegions, useAnnouncer, type AnnouncerHandle, type AnnouncerProviderProps } from './AnnouncerProvider';
export { FocusTrap, trapFocus, type FocusTrapOptions } from './focusTrap';
