// System controls: the polling models of volume, brightness, output devices,
// the per-application mixer and the battery, the system monitor, and their views.
//
// The shell creates each model once through its hook (base intervals: volume
// 5000, brightness 10000, devices 15000, mixer 8000, battery 60000 ms) and
// hands state and operations to the views. Views take an optional `t` (the
// localiser's lookup) and fall back to English.

export { useVolumeModel, useBrightnessModel, useAudioDevicesModel, useMixerModel, useBatteryModel, useSystemStats } from './useSystemModels';
export type { VolumeHandle, BrightnessHandle, DevicesHandle, MixerHandle, BatteryHandle } from './useSystemModels';
export { VolumeModel, kInitialVolume, type VolumeState } from './volumeModel';
export { BrightnessModel, kInitialBrightness, type BrightnessState } from './brightnessModel';
export { DevicesModel, kDevicesFeature, type DevicesState, type OutputDevice } from './devicesModel';
export { MixerModel, kMixerFeature, kMixerControlFeature, type MixerState, type MixerSession } from './mixerModel';
export { BatteryModel, kInitialBattery, isBatteryLow, isBatteryCritical, type BatteryState } from './batteryModel';
export { SystemMonitorModel, kSystemMonitorIntervalMs } from './systemMonitorModel';
export { volumeSchedule, brightnessSchedule, devicesSchedule, mixerSchedule, batterySchedule } from './schedules';
export { ValueThrottle } from './valueThrottle';
export { volumeAnnouncements } from './volumeAnnouncements';
export { mixerBadgeColor } from './mixerBadgeColor';
export type { Translate } from './translate';

export { VolumeSlider, type VolumeSliderProps } from './VolumeSlider';
export { BrightnessSlider, type BrightnessSliderProps } from './BrightnessSlider';
export { OutputDevicePicker, type OutputDevicePickerProps } from './OutputDevicePicker';
export { MixerRow, type MixerRowProps } from './MixerRow';
export { AppVolumes, type AppVolumesProps } from './AppVolumes';
export { BatteryIndicator, batteryColor, type BatteryIndicatorProps } from './BatteryIndicator';
export { SystemMonitor, LiveSystemMonitor, type SystemMonitorProps, type LiveSystemMonitorProps } from './SystemMonitor';
