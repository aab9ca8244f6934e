import { getCapabilities, hostApi } from '../bridge';
import { PollingModel } from './pollingModel';
import { batterySchedule } from './schedules';

export interface BatteryState {
  percent: number;
  isCharging: boolean;
  isBatterySaver: boolean;
  hasBattery: boolean;
}

export const kInitialBattery: BatteryState = { percent: 100, isCharging: false, isBatterySaver: false, hasBattery: false };
const kNoBattery: BatteryState = { percent: 0, isCharging: false, isBatterySaver: false, hasBattery: false };

export function isBatteryLow(battery: Pick<BatteryState, 'hasBattery' | 'isCharging' | 'percent'>): boolean {
  return battery.hasBattery && !battery.isCharging && battery.percent <= 15;
}

export function isBatteryCritical(battery: Pick<BatteryState, 'hasBattery' | 'isCharging' | 'percent'>): boolean {
  return battery.hasBattery && !battery.isCharging && battery.percent <= 5;
}

/** The battery; it records no activity of its own. */
export class BatteryModel extends PollingModel<BatteryState> {
  constructor(baseInterval = 60000) {
    super(kInitialBattery, batterySchedule(baseInterval), { pollInDeepSleep: true, pollOnSchedulerChange: false });
  }

  protected async poll(): Promise<void> {
    try {
      const capabilities = await getCapabilities();
      if (!capabilities.battery) {
        this.setState(kNoBattery);
        return;
      }
      const answer = await hostApi.getBatteryInfo();
      if (answer) {
        this.setState({
          percent: answer.percent,
          isCharging: answer.is_charging,
          isBatterySaver: answer.is_battery_saver,
          hasBattery: answer.has_battery,
        });
      }
    } catch {
      // a failed poll keeps the last state
    }
  }
}
