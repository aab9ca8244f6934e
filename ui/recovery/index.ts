// Surviving the UI's own failures: a persistent crash history, window-level failure listeners, a reload after
// serious failures (held back during a crash loop) and a recovery screen for drawing failures. English in
// every language; log scope "crash-recovery".
//
// Shell wiring: the document's tree, outermost first, is crash recorder / error boundary → placement root →
// localiser → pill shell:
//   createRoot(root).render(
//     <StrictMode>
//       <CrashRecoveryRoot>
//         <PlacementRoot>
//           <Localizer>
//             <AnnouncerProvider>
//               <Pill />
//             </AnnouncerProvider>
//           </Localizer>
//         </PlacementRoot>
//       </CrashRecoveryRoot>
//     </StrictMode>,
//   );
// CrashRecoveryRoot makes one CrashRecovery (or takes `recovery`), starts its window listeners on mount and
// stops them on unmount; CrashBoundary inside it shows RecoveryScreen while `hasError` is set.
// useCrashRecovery() gives the recorder to code that wants to report a failure it caught (reportCrash).

export {
  CRASH_HISTORY_KEY,
  CRASH_HISTORY_MAX_AGE_MS,
  CrashRecovery,
  DEFAULT_CRASH_RECOVERY_OPTIONS,
  RELOAD_DELAY_MS,
  readCrashHistory,
  type CacheStorageLike,
  type CrashAction,
  type CrashRecord,
  type CrashRecoveryEnvironment,
  type CrashRecoveryOptions,
  type CrashReportOptions,
  type CrashSeverity,
} from './crashRecovery';
export {
  CrashBoundary,
  CrashRecoveryRoot,
  ROOT_VIEW_LABEL,
  useCrashRecovery,
  type CrashBoundaryProps,
  type CrashRecoveryRootProps,
} from './CrashBoundary';
export { RECOVERY_WINDOW_SIZE, RecoveryScreen, type RecoveryScreenProps } from './RecoveryScreen';
