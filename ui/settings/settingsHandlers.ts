import { createLogger } from '../bridge';
import type {
  AppSettings,
  BehaviorSettingsData,
  ClockSettingsData,
  DeepPartial,
  LayoutSettingsData,
} from './appSettings';

const log = createLogger('ui');

/** The changes the settings panel reports; each is sent on and not awaited. */
export interface SettingsPanelHandlers {
  onToggleAutostart: () => void;
  onLayoutChange: (partial: DeepPartial<LayoutSettingsData>) => void;
  onBehaviorChange: (partial: Partial<BehaviorSettingsData>) => void;
  onClockChange: (partial: Partial<ClockSettingsData>) => void;
  onAnimationSpeedChange: (speed: number) => void;
}

export interface SettingsHandlerSources {
  /** The settings model's update: merged into the record, saved, reverted when the save fails. */
  update: (partial: DeepPartial<AppSettings>) => Promise<void>;
  autostart: { isEnabled: boolean; setEnabled: (value: boolean) => Promise<void> };
}

/** Runs a change without waiting for it; a failure is logged as "<label> failed". */
export function runLabelled(label: string, change: () => Promise<unknown>): void {
  let pending: Promise<unknown>;
  try {
    pending = change();
  } catch (error) {
    pending = Promise.reject(error);
  }
  pending.catch((error: unknown) => log.warn(`${label} failed`, error));
}

/** The shell's handlers for the settings panel, each sending its change through the settings model. */
export function createSettingsPanelHandlers(sources: SettingsHandlerSources): SettingsPanelHandlers {
  return {
    onToggleAutostart: () => runLabelled('autostart toggle', () => sources.autostart.setEnabled(!sources.autostart.isEnabled)),
    onLayoutChange: (layout) => runLabelled('layout change', () => sources.update({ layout })),
    onBehaviorChange: (behavior) => runLabelled('visibility behavior change', () => sources.update({ behavior })),
    onClockChange: (clock) => runLabelled('clock settings change', () => sources.update({ clock })),
    onAnimationSpeedChange: (animation_speed) =>
      runLabelled('animation speed change', () => sources.update({ motion: { animation_speed } })),
  };
}
