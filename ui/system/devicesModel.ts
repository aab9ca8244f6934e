import { FeatureHealthTracker, getCapabilities, hostApi } from '../bridge';
import { PollingModel, failureText } from './pollingModel';
import { devicesSchedule } from './schedules';

export interface OutputDevice {
  id: string;
  name: string;
  isDefault: boolean;
}

export interface DevicesState {
  devices: OutputDevice[];
  defaultDevice: OutputDevice | null;
}

export const kDevicesFeature = 'audio_devices';

/** The output devices and the default one; it records no activity of its own. */
export class DevicesModel extends PollingModel<DevicesState> {
  readonly health = new FeatureHealthTracker({ maxRetries: 3, retryDelay: 1500 });

  constructor(baseInterval = 15000) {
    super({ devices: [], defaultDevice: null }, devicesSchedule(baseInterval), {
      pollInDeepSleep: true,
      pollOnSchedulerChange: false,
    });
  }

  override stop(): void {
    super.stop();
    this.health.dispose();
  }

  protected async poll(): Promise<void> {
    const capabilities = await getCapabilities();
    if (!capabilities.audioDevices) {
      this.setState({ devices: [], defaultDevice: null });
      return;
    }
    try {
      const answer = await hostApi.listAudioDevices();
      if (!answer) return;
      const devices = answer.map((device) => ({ id: device.id, name: device.name, isDefault: device.is_default }));
      // A list that marks no default keeps showing the previous default.
      this.setState((state) => ({
        devices,
        defaultDevice: devices.find((device) => device.isDefault) ?? state.defaultDevice,
      }));
      this.health.clearError(kDevicesFeature);
    } catch (error) {
      this.health.handleError(kDevicesFeature, failureText(error, 'Failed to list audio devices'));
    }
  }
}
