import type { AppearanceFile, AppearanceGroupChange } from '../appearance';
import { createLogger, hostApi } from '../bridge';
import { type AppSettings, type AppearanceSettingsData, type DeepPartial, defaultSettings, mergeSettings } from './appSettings';
import { serializeSettingsWrite } from './settingsWrites';

const log = createLogger('useSettings');

/**
 * The one owner of the settings file and the UI's working copy of it: merged
 * over the defaults on load, shown at once on update, saved whole, and put
 * back when a save fails. The appearance editor stores its group through
 * changeAppearance.
 */
export class SettingsModel implements AppearanceFile {
  private m_settings: AppSettings = defaultSettings();
  private m_loaded = false;
  private m_disposed = false;
  private m_loadStarted = false;
  // Counts appearance groups stored through changeAppearance, so that an
  // update waiting its turn, or failing, does not put an older look back.
  private m_appearanceStores = 0;
  private m_listeners = new Set<() => void>();

  get settings(): AppSettings {
    return this.m_settings;
  }

  get isLoaded(): boolean {
    return this.m_loaded;
  }

  subscribe(listener: () => void): () => void {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  }

  async load(): Promise<void> {
    try {
      const answer = await hostApi.loadSettings<AppSettings>();
      if (answer !== null && !this.m_disposed) this.set(mergeSettings(defaultSettings(), answer));
    } catch (error) {
      log.warn('Failed to load settings; using defaults', error);
    }
    if (!this.m_loaded && !this.m_disposed) {
      this.m_loaded = true;
      this.notify();
    }
  }

  /** Runs the first load once, however often its owner mounts. */
  start(): void {
    if (this.m_loadStarted) return;
    this.m_loadStarted = true;
    void this.load();
  }

  reload(): Promise<void> {
    return this.load();
  }

  /** Shows the change at once and saves the whole record; a failed save puts the previous record back and rejects. */
  async update(partial: DeepPartial<AppSettings>): Promise<void> {
    const previous = this.m_settings;
    const storesBefore = this.m_appearanceStores;
    const next = mergeSettings(this.m_settings, partial);
    this.set(next);
    try {
      // An appearance stored while this write waited its turn is written
      // with it, never the older one this update started from.
      await serializeSettingsWrite(() => hostApi.saveSettings(this.withStoredAppearance(next, storesBefore)));
    } catch (error) {
      log.warn('Failed to save settings; reverting', error);
      this.set(this.withStoredAppearance(previous, storesBefore));
      throw error;
    }
  }

  /**
   * Re-reads the file, lets `change` decide the appearance group from the one
   * stored there, and writes it with the other groups as the file has them;
   * the group written becomes this copy's too. Runs in the file's write order.
   */
  changeAppearance(change: AppearanceGroupChange): Promise<boolean> {
    return serializeSettingsWrite(async () => {
      const current = await hostApi.loadSettings<AppSettings>();
      const group = change(current?.appearance, current !== null);
      if (current === null || group === null) return false;
      await hostApi.saveSettings(mergeSettings(current, { appearance: group }));
      this.keepStoredAppearance(group);
      return true;
    });
  }

  private keepStoredAppearance(appearance: AppearanceSettingsData): void {
    this.m_appearanceStores += 1;
    this.set({ ...this.m_settings, appearance: { ...appearance } });
  }

  private withStoredAppearance(record: AppSettings, storesBefore: number): AppSettings {
    return this.m_appearanceStores === storesBefore ? record : { ...record, appearance: this.m_settings.appearance };
  }

  dispose(): void {
    this.m_disposed = true;
    this.m_listeners.clear();
  }

  private set(next: AppSettings): void {
    this.m_settings = next;
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.m_listeners]) listener();
  }
}
