import { createLogger, invokeCommand } from '../bridge';
import { type AppSettings, type AppearanceSettingsData, type DeepPartial, defaultSettings, mergeSettings } from './appSettings';
import { serializeSettingsWrite } from './settingsWrites';

const log = createLogger('useSettings');

/**
 * The UI's working copy of the settings: merged over the defaults on load,
 * shown at once on update, saved whole, and put back when a save fails.
 */
export class SettingsModel {
  private m_settings: AppSettings = defaultSettings();
  private m_loaded = false;
  private m_disposed = false;
  private m_loadStarted = false;
  // Counts appearance groups adopted from the editor, so that a failed save
  // does not revert an appearance the editor has stored since.
  private m_adoptions = 0;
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
      const answer = await invokeCommand<AppSettings>('load_settings');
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
    const adoptionsBefore = this.m_adoptions;
    const next = mergeSettings(this.m_settings, partial);
    this.set(next);
    try {
      // An appearance the editor stored while this write waited its turn is
      // written with it, never the older one this update started from.
      await serializeSettingsWrite(() =>
        invokeCommand('save_settings', { settings: this.withAdoptedGroups(next, adoptionsBefore) }),
      );
    } catch (error) {
      log.warn('Failed to save settings; reverting', error);
      this.set(this.withAdoptedGroups(previous, adoptionsBefore));
      throw error;
    }
  }

  /**
   * Takes over the appearance group that the appearance editor has just
   * stored in the file, without saving, so that later updates carry it.
   */
  adoptAppearance(appearance: AppearanceSettingsData): void {
    this.m_adoptions += 1;
    this.set({ ...this.m_settings, appearance: { ...appearance } });
  }

  private withAdoptedGroups(record: AppSettings, adoptionsBefore: number): AppSettings {
    return this.m_adoptions === adoptionsBefore ? record : { ...record, appearance: this.m_settings.appearance };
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
