import { createLogger } from '../../bridge';
import type { AppSettings, BehaviorSettingsData, ClockSettingsData, DeepPartial, LayoutSettingsData } from '../../settings';

const log = createLogger('ui');

export interface SettingsChangeHandlers {
  onLayoutChange: (layout: DeepPartial<LayoutSettingsData>) => void;
  onBehaviorChange: (behavior: Partial<BehaviorSettingsData>) => void;
  onClockChange: (clock: Partial<ClockSettingsData>) => void;
  onAnimationSpeedChange: (speed: number) => void;
  onToggleAutostart: () => void;
}

/**
 * The settings tab's change handlers. Each change goes through the settings model's update and is not
 * waited for; the model puts its previous state back on failure, and the failure is logged here by label.
 */
export function createSettingsHandlers(
  update: (partial: DeepPartial<AppSettings>) => Promise<unknown>,
  autostart: { isEnabled: () => boolean; setEnabled: (on: boolean) => Promise<unknown> },
): SettingsChangeHandlers {
  const send = (label: string, run: () => Promise<unknown>) => {
    let pending: Promise<unknown>;
    try {
      pending = run();
    } catch (error) {
      pending = Promise.reject(error);
    }
    pending.catch((error: unknown) => log.warn(`${label} failed`, error));
  };
  return {
    onLayoutChange: (layout) => send('layout change', () => update({ layout })),
    onBehaviorChange: (behavior) => send('visibility behavior change', () => update({ behavior })),
    onClockChange: (clock) => send('clock settings change', () => update({ clock })),
    onAnimationSpeedChange: (speed) =>
      send('animation speed change', () => update({ motion: { animation_speed: speed } })),
    onToggleAutostart: () => send('autostart toggle', () => autostart.setEnabled(!autostart.isEnabled())),
  };
}
