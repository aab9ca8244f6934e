import { hostApi } from '../bridge';
import { PollingModel, toPercent } from './pollingModel';
import { volumeSchedule } from './schedules';

export interface VolumeState {
  level: number;
  isMuted: boolean;
}

export const kInitialVolume: VolumeState = { level: 50, isMuted: false };

/**
 * The master volume and mute. In deep sleep it runs no timer at all and polls
 * only when the activity level changes or the document becomes visible.
 */
export class VolumeModel extends PollingModel<VolumeState> {
  constructor(baseInterval = 5000) {
    super(kInitialVolume, volumeSchedule(baseInterval), { pollInDeepSleep: false, pollOnSchedulerChange: true });
  }

  protected async poll(): Promise<void> {
    try {
      const answer = await hostApi.getSystemVolume();
      if (answer) this.setState({ level: answer.level, isMuted: answer.is_muted });
    } catch {
      // a failed poll keeps the last state
    }
  }

  /** Rounds and clamps to 0–100 and sets it; a failure reaches the caller and keeps the level. */
  readonly setVolume = async (value: number): Promise<void> => {
    const level = toPercent(value);
    this.recordActivity();
    await hostApi.setSystemVolume(level);
    this.setState((state) => ({ ...state, level }));
  };

  readonly toggleMute = async (): Promise<void> => {
    this.recordActivity();
    const muted = await hostApi.toggleMute();
    if (muted !== null) this.setState((state) => ({ ...state, isMuted: muted }));
  };
}
