import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import type { AppSettings, DeepPartial } from './appSettings';
import { SettingsModel } from './settingsModel';

export interface SettingsHandle {
  settings: AppSettings;
  isLoaded: boolean;
  update: (partial: DeepPartial<AppSettings>) => Promise<void>;
  reload: () => Promise<void>;
  /** The model itself: the appearance editor stores its group through it. */
  model: SettingsModel;
}

/** The shell's one settings model: loads on mount and re-renders on every change. */
export function useSettings(): SettingsHandle {
  const [model] = useState(() => new SettingsModel());
  const subscribe = useCallback((listener: () => void) => model.subscribe(listener), [model]);
  const settings = useSyncExternalStore(subscribe, () => model.settings);
  const isLoaded = useSyncExternalStore(subscribe, () => model.isLoaded);

  useEffect(() => {
    model.start();
  }, [model]);

  const update = useCallback((partial: DeepPartial<AppSettings>) => model.update(partial), [model]);
  const reload = useCallback(() => model.reload(), [model]);
  return { settings, isLoaded, update, reload, model };
}
