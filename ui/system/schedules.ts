import type { SchedulerConfig } from '../bridge';

// The polling schedule of each system model, derived from the base interval
// the shell asks for: the active interval is half of it with a floor, deep
// sleep polls at three times the base, and the quiet times are fixed.

function schedule(baseInterval: number, activeFloor: number): SchedulerConfig {
  return {
    baseInterval,
    activeInterval: Math.max(activeFloor, baseInterval / 2),
    idleThreshold: 30000,
    deepSleepInterval: baseInterval * 3,
    deepSleepThreshold: 300000,
  };
}

export const volumeSchedule = (baseInterval = 5000) => schedule(baseInterval, 1000);
export const brightnessSchedule = (baseInterval = 10000) => schedule(baseInterval, 2000);
export const devicesSchedule = (baseInterval = 15000) => schedule(baseInterval, 2000);
export const mixerSchedule = (baseInterval = 8000) => schedule(baseInterval, 1000);
export const batterySchedule = (baseInterval = 60000) => schedule(baseInterval, 10000);
