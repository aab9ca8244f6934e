import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { Announcer, type AnnouncementPriority, type AnnouncerOptions } from './announcer';
import { createListChangeAnnouncer, type ListChangeAnnouncerFn } from './listChangeAnnouncer';
import { LiveRegions } from './LiveRegions';

export interface AnnouncerHandle {
  announce: (message: string, priority?: AnnouncementPriority) => void;
  clearAnnouncements: () => void;
  listChangeAnnouncer: ListChangeAnnouncerFn;
  /** The announcer itself, or null outside a provider. */
  announcer: Announcer | null;
}

// Outside a provider (a view drawn on its own) announcements go nowhere.
const kSilent: AnnouncerHandle = {
  announce: () => undefined,
  clearAnnouncements: () => undefined,
  listChangeAnnouncer: () => undefined,
  announcer: null,
};

const AnnouncerContext = createContext<AnnouncerHandle>(kSilent);

export interface AnnouncerProviderProps {
  children?: ReactNode;
  options?: Partial<AnnouncerOptions>;
  /** An announcer made elsewhere (tests, or a shell that owns it); one is made when absent. */
  announcer?: Announcer;
}

/** One announcer for the shell's life; unmounting cancels its timers. */
export function AnnouncerProvider({ children, options, announcer: given }: AnnouncerProviderProps) {
  const [announcer] = useState(() => given ?? new Announcer(options));
  useEffect(() => () => announcer.dispose(), [announcer]);
  const handle = useMemo<AnnouncerHandle>(
    () => ({
      announce: announcer.announce,
      clearAnnouncements: announcer.clearAnnouncements,
      listChangeAnnouncer: createListChangeAnnouncer(announcer.announce),
      announcer,
    }),
    [announcer],
  );
  return <AnnouncerContext.Provider value={handle}>{children}</AnnouncerContext.Provider>;
}

export function useAnnouncer(): AnnouncerHandle {
  return useContext(AnnouncerContext);
}

const kNothing = { politeAnnouncement: null, assertiveAnnouncement: null };
const kNoSubscription = () => () => undefined;

/** The live regions of the nearest provider's announcer, for the shell to draw beside the pill. */
export function AnnouncerRegions() {
  const { announcer } = useAnnouncer();
  const snapshot = useSyncExternalStore(
    announcer?.subscribe ?? kNoSubscription,
    announcer?.getSnapshot ?? (() => kNothing),
  );
  return <LiveRegions {...snapshot} />;
}
