// Every tab's view, fetched as one piece after the collapsed pill has painted (see tabViews.ts).
export { TimerTab } from '../../timer/TimerTab';
export { LiveMediaPanel } from '../../media/LiveMediaPanel';
export { ProductivityPanel } from '../../productivity/ProductivityPanel';
export { PrismPanel } from '../../prism/PrismPanel';
export { SettingsPanel } from '../../settings/SettingsPanel';
export { VolumeSlider } from '../../system/VolumeSlider';
export { BrightnessSlider } from '../../system/BrightnessSlider';
export { OutputDevicePicker } from '../../system/OutputDevicePicker';
export { MixerRow } from '../../system/MixerRow';
export { LiveSystemMonitor } from '../../system/SystemMonitor';
export { NotificationList } from '../../notifications/NotificationList';
