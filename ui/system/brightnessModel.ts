import { getCapabilities, hostApi } from '../bridge';
import { PollingModel, toPercent } from './pollingModel';
import { brightnessSchedule } from './schedules';

export interface BrightnessState {
  level: number;
  min: number;
  max: number;
  isSupported: boolean;
}

export const kInitialBrightness: BrightnessState = { level: 100, min: 0, max: 100, isSupported: false };

// After a change the display may still report its old level for a moment, so
// fetches wait this long unless the change is confirmed sooner.
const kSuspendAfterChangeMs = 2000;

export class BrightnessModel extends PollingModel<BrightnessState> {
  private m_suspendedUntil = 0;

  constructor(baseInterval = 10000) {
    super(kInitialBrightness, brightnessSchedule(baseInterval), { pollInDeepSleep: true, pollOnSchedulerChange: false });
  }

  protected async poll(): Promise<void> {
    try {
      const capabilities = await getCapabilities();
      if (!capabilities.brightness) {
        this.setState((state) => (state.isSupported ? { ...state, isSupported: false } : state));
        return;
      }
      if (Date.now() < this.m_suspendedUntil) return;
      const answer = await hostApi.getSystemBrightness();
      if (answer) {
        this.setState({ level: answer.level, min: answer.min, max: answer.max, isSupported: answer.is_supported });
      }
    } catch {
      // a failed poll keeps the last state
    }
  }

  /** Shows the new level at once; a failure reaches the caller and the level stays until a later fetch. */
  readonly setBrightness = async (value: number): Promise<void> => {
    const level = toPercent(value);
    const capabilities = await getCapabilities();
    if (!capabilities.brightness) return;
    this.m_suspendedUntil = Date.now() + kSuspendAfterChangeMs;
    this.recordActivity();
    this.setState((state) => ({ ...state, level }));
    // Null is the answer of a successful change (and of no host at all).
    const answer = await hostApi.setSystemBrightness(level);
    if (answer === null) {
      this.m_suspendedUntil = 0;
      this.pollNow();
    }
  };
}
