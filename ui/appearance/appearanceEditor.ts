import { createLogger, readStorage, removeStorage } from '../bridge';
import {
  type AppearanceSettingsData,
  type AppearanceState,
  type ThemePreset,
  appearanceFromSettings,
  appearanceToSettings,
  applyThemePreset,
  defaultAppearance,
} from './appearanceState';

const log = createLogger('useAppearance');

export const LEGACY_APPEARANCE_KEY = 'torvel-appearance';
export const LEGACY_PILL_MODE_KEY = 'torvel-pill-mode';

/**
 * Told the file's appearance group (undefined when the file had none) and whether a host answered at all;
 * answers the group to write, or null to write nothing.
 */
export type AppearanceGroupChange = (
  stored: AppearanceSettingsData | undefined,
  hasHost: boolean,
) => AppearanceSettingsData | null;

/** The owner of the settings file, as the editor uses it (the settings model). */
export interface AppearanceFile {
  /**
   * Reads the file, passes its appearance group to `change` and writes the group it answers into the
   * record as read, in the file's write order. Answers whether it wrote; rejects when reading or writing fails.
   */
  changeAppearance(change: AppearanceGroupChange): Promise<boolean>;
}

interface LegacyAppearance {
  fields: Partial<AppearanceState>;
  keys: string[];
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Only fields the appearance knows, with the type it gives them, are taken
// from an old stored look; anything else would fail the settings file's rules.
function knownFields(value: Record<string, unknown>): Partial<AppearanceState> {
  const defaults = defaultAppearance() as unknown as Record<string, unknown>;
  const fields: Record<string, unknown> = {};
  for (const [key, field] of Object.entries(value)) {
    if (key in defaults && typeof field === typeof defaults[key]) fields[key] = field;
  }
  if (typeof fields.opacity === 'number' && !(Number.isInteger(fields.opacity) && fields.opacity >= 0)) {
    delete fields.opacity;
  }
  return fields as Partial<AppearanceState>;
}

// The look kept by earlier versions in local storage, if any.
function readLegacyAppearance(): LegacyAppearance | null {
  const stored = readStorage(LEGACY_APPEARANCE_KEY);
  if (stored !== null) {
    try {
      const parsed: unknown = JSON.parse(stored);
      if (!isPlainObject(parsed)) return null;
      return { fields: knownFields(parsed), keys: [LEGACY_APPEARANCE_KEY, LEGACY_PILL_MODE_KEY] };
    } catch {
      // Not JSON: ignored, and left where it is.
      return null;
    }
  }
  const mode = readStorage(LEGACY_PILL_MODE_KEY);
  if (mode === 'island' || mode === 'notch') return { fields: { mode }, keys: [LEGACY_PILL_MODE_KEY] };
  return null;
}

/**
 * The pill's appearance with a draft for editing: the draft is shown live,
 * `save` stores it (and puts the previous look back if that fails), `reset`
 * stores the defaults, `discard` drops the draft.
 */
export class AppearanceEditor {
  private m_saved: AppearanceState = defaultAppearance();
  private m_draft: AppearanceState | null = null;
  private m_loaded = false;
  private m_disposed = false;
  private m_loadStarted = false;
  private m_listeners = new Set<() => void>();

  constructor(private readonly m_file: AppearanceFile) {}

  get active(): AppearanceState {
    return this.m_draft ?? this.m_saved;
  }

  get saved(): AppearanceState {
    return this.m_saved;
  }

  get isEditing(): boolean {
    return this.m_draft !== null;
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

  /** The start-up load, with the one-time move of an old stored look into the settings file. */
  async load(): Promise<void> {
    const legacy = readLegacyAppearance();
    let migrated: AppearanceState | null = null;
    try {
      const wrote = await this.m_file.changeAppearance((stored, hasHost) => {
        const built = appearanceFromSettings(stored);
        if (this.m_disposed) return null;
        if (!legacy) {
          this.setSaved(built);
          return null;
        }
        const moved = { ...built, ...legacy.fields };
        if (!hasHost) {
          // No host to keep it: show the old look for now and leave it stored.
          this.setSaved(moved);
          return null;
        }
        // The file's look shows even if moving the old one fails.
        this.setSaved(built);
        migrated = moved;
        return appearanceToSettings(moved);
      });
      if (wrote && legacy && migrated) {
        // The old keys go only once their content is safely in the file.
        for (const key of legacy.keys) removeStorage(key);
        if (!this.m_disposed) this.setSaved(migrated);
      }
    } catch (error) {
      log.warn('Failed to load appearance settings', error);
    }
    if (!this.m_disposed) {
      this.m_loaded = true;
      this.notify();
    }
  }

  startEditing(): void {
    this.m_draft = { ...this.m_saved };
    this.notify();
  }

  updateDraft(partial: Partial<AppearanceState>): void {
    if (!this.m_draft) return;
    this.m_draft = { ...this.m_draft, ...partial };
    this.notify();
  }

  /** Chooses a theme preset in the draft, with its accent, album-accent and brand-name rules. */
  selectPreset(preset: ThemePreset): void {
    if (!this.m_draft) return;
    this.m_draft = applyThemePreset(this.m_draft, preset);
    this.notify();
  }

  discard(): void {
    if (!this.m_draft) return;
    this.m_draft = null;
    this.notify();
  }

  /** Stores the draft. On failure the previous look comes back and editing continues with the draft. */
  async save(): Promise<void> {
    const draft = this.m_draft;
    if (!draft) return;
    const previous = this.m_saved;
    this.m_saved = draft;
    this.m_draft = null;
    this.notify();
    try {
      await this.store(draft);
    } catch (error) {
      log.warn('Failed to save appearance', error);
      this.m_saved = previous;
      this.m_draft = draft;
      this.notify();
      throw error;
    }
  }

  /** Stores the default look. On failure the previous look comes back. */
  async reset(): Promise<void> {
    const previous = this.m_saved;
    const defaults = defaultAppearance();
    this.m_saved = defaults;
    this.m_draft = null;
    this.notify();
    try {
      await this.store(defaults);
    } catch (error) {
      log.warn('Failed to reset appearance', error);
      this.m_saved = previous;
      this.notify();
      throw error;
    }
  }

  /**
   * Attaches the editor to its owner and runs the start-up load the first
   * time. An owner that detaches and attaches again (a remount) keeps the
   * one load; answers that arrive while detached are dropped.
   */
  start(): void {
    this.m_disposed = false;
    if (this.m_loadStarted) return;
    this.m_loadStarted = true;
    void this.load();
  }

  dispose(): void {
    this.m_disposed = true;
  }

  // The owner re-reads the file so that the other groups are written back as they are now.
  private async store(appearance: AppearanceState): Promise<void> {
    const group = appearanceToSettings(appearance);
    await this.m_file.changeAppearance((_stored, hasHost) => (hasHost ? group : null));
  }

  private setSaved(appearance: AppearanceState): void {
    this.m_saved = appearance;
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.m_listeners]) listener();
  }
}
