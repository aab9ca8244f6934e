import { useEffect, useState, useSyncExternalStore } from 'react';
import { createLogger, hostApi } from '../bridge';

const log = createLogger('useAutoStart');

export interface AutoStartState {
  isEnabled: boolean;
  isLoading: boolean;
}

/**
 * Whether TORVEL starts at log-in, as the host's entry says. The host's entry is the only record; this
 * mirrors it and asks again after every change.
 */
export class AutoStartModel {
  private m_state: AutoStartState = { isEnabled: false, isLoading: true };
  private m_listeners = new Set<() => void>();
  private m_started = false;

  get state(): AutoStartState {
    return this.m_state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  };

  getState = (): AutoStartState => this.m_state;

  /** The first check, once however often the owner mounts. */
  start(): void {
    if (this.m_started) return;
    this.m_started = true;
    void this.check();
  }

  refresh = async (): Promise<void> => {
    this.set({ isLoading: true });
    await this.check();
  };

  /** Switches the entry and reads it back; a failure is logged and passed on, and the flag stays as it was. */
  setEnabled = async (value: boolean): Promise<void> => {
    this.set({ isLoading: true });
    try {
      await hostApi.setAutostartEnabled(value);
      const answer = await hostApi.checkAutostartEnabled();
      this.set({ isEnabled: answer ?? value, isLoading: false });
    } catch (error) {
      log.warn('Failed to change autostart setting', error);
      this.set({ isLoading: false });
      throw error;
    }
  };

  private async check(): Promise<void> {
    try {
      const answer = await hostApi.checkAutostartEnabled();
      if (answer !== null) this.set({ isEnabled: answer });
    } catch (error) {
      log.warn('Failed to check autostart status', error);
    }
    this.set({ isLoading: false });
  }

  private set(change: Partial<AutoStartState>): void {
    this.m_state = { ...this.m_state, ...change };
    for (const listener of [...this.m_listeners]) listener();
  }
}

export interface AutoStartHandle extends AutoStartState {
  setEnabled: (value: boolean) => Promise<void>;
  refresh: () => Promise<void>;
}

/** The shell's autostart model: checks the host's entry on mount. */
export function useAutoStart(): AutoStartHandle {
  const [model] = useState(() => new AutoStartModel());
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
  useEffect(() => model.start(), [model]);
  return { ...state, setEnabled: model.setEnabled, refresh: model.refresh };
}
