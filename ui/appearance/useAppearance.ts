import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { onReducedMotionChange, prefersReducedMotion } from '../bridge';
import { type AlbumAccentInput, AlbumAccentTracker } from './albumAccent';
import { AppearanceEditor, type AppearanceFile } from './appearanceEditor';
import type { AppearanceState, ThemePreset } from './appearanceState';
import { type ResolvedAppearance, resolveAppearance } from './resolvedAppearance';
import { reducedMotionFlag } from './motion';

export interface AppearanceHandle {
  /** The draft while editing, else the saved look. */
  active: AppearanceState;
  saved: AppearanceState;
  isEditing: boolean;
  isLoaded: boolean;
  /** The album accent in use, or null. */
  albumAccent: string | null;
  /** The active look resolved with the effective accent, for drawing. */
  resolved: ResolvedAppearance;
  startEditing: () => void;
  updateDraft: (partial: Partial<AppearanceState>) => void;
  selectPreset: (preset: ThemePreset) => void;
  save: () => Promise<void>;
  reset: () => Promise<void>;
  discard: () => void;
  editor: AppearanceEditor;
}

export interface UseAppearanceOptions {
  /** The owner of the settings file (the shell's settings model), through which every look is stored. */
  settings: AppearanceFile;
  /** The current media, for the album accent. */
  media?: AlbumAccentInput['media'];
}

/** The shell's appearance: loaded once on mount, with the album accent and the resolved look. */
export function useAppearance(options: UseAppearanceOptions): AppearanceHandle {
  const { settings, media = null } = options;
  // The editor outlives a change of the settings model object; it uses the current one.
  const settingsRef = useRef<AppearanceFile>(settings);
  settingsRef.current = settings;
  const [editor] = useState(
    () => new AppearanceEditor({ changeAppearance: (change) => settingsRef.current.changeAppearance(change) }),
  );

  const subscribe = useCallback((listener: () => void) => editor.subscribe(listener), [editor]);
  const active = useSyncExternalStore(subscribe, () => editor.active);
  const saved = useSyncExternalStore(subscribe, () => editor.saved);
  const isEditing = useSyncExternalStore(subscribe, () => editor.isEditing);
  const isLoaded = useSyncExternalStore(subscribe, () => editor.isLoaded);

  useEffect(() => {
    editor.start();
    return () => editor.dispose();
  }, [editor]);

  const albumAccent = useAlbumAccent({ useAlbumAccent: active.useAlbumAccent, media });
  const resolved = useMemo(() => resolveAppearance(active, albumAccent), [active, albumAccent]);

  return {
    active,
    saved,
    isEditing,
    isLoaded,
    albumAccent,
    resolved,
    startEditing: useCallback(() => editor.startEditing(), [editor]),
    updateDraft: useCallback((partial: Partial<AppearanceState>) => editor.updateDraft(partial), [editor]),
    selectPreset: useCallback((preset: ThemePreset) => editor.selectPreset(preset), [editor]),
    save: useCallback(() => editor.save(), [editor]),
    reset: useCallback(() => editor.reset(), [editor]),
    discard: useCallback(() => editor.discard(), [editor]),
    editor,
  };
}

/** The album accent for the current media, asked again on each track change. */
export function useAlbumAccent(input: AlbumAccentInput): string | null {
  const [accent, setAccent] = useState<string | null>(null);
  const tracker = useRef<AlbumAccentTracker | null>(null);
  const title = input.media?.title ?? null;
  const artist = input.media?.artist ?? null;
  useEffect(() => {
    const owned = new AlbumAccentTracker(setAccent);
    tracker.current = owned;
    return () => {
      owned.dispose();
      tracker.current = null;
    };
  }, []);
  useEffect(() => {
    tracker.current?.update({
      useAlbumAccent: input.useAlbumAccent,
      media: title === null ? null : { title, artist: artist ?? '' },
    });
  }, [input.useAlbumAccent, title, artist]);
  return accent;
}

/** The reduced motion flag from the motion settings' override and the system preference. */
export function useReducedMotion(override: string): boolean {
  const [system, setSystem] = useState(prefersReducedMotion);
  useEffect(() => onReducedMotionChange(setSystem), []);
  return reducedMotionFlag(override, system);
}
