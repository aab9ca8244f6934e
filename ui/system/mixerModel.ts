import { FeatureHealthTracker, getCapabilities, hostApi } from '../bridge';
import { PollingModel, failureText } from './pollingModel';
import { mixerSchedule } from './schedules';

export interface MixerSession {
  sessionId: string;
  appName: string;
  processId: number;
  /** 0.0–1.0 */
  volume: number;
  isMuted: boolean;
  isActive: boolean;
}

export interface MixerState {
  sessions: MixerSession[];
}

export const kMixerFeature = 'audio_mixer';
export const kMixerControlFeature = 'audio_mixer_control';

/**
 * The per-application mixer. A change shows at once on every session of the
 * process and snaps back when it cannot be made.
 */
export class MixerModel extends PollingModel<MixerState> {
  readonly health = new FeatureHealthTracker({ maxRetries: 3, retryDelay: 1200 });

  constructor(baseInterval = 8000) {
    super({ sessions: [] }, mixerSchedule(baseInterval), { pollInDeepSleep: true, pollOnSchedulerChange: false });
  }

  override stop(): void {
    super.stop();
    this.health.dispose();
  }

  protected async poll(): Promise<void> {
    const capabilities = await getCapabilities();
    if (!capabilities.perAppMixer) {
      this.setState((state) => (state.sessions.length === 0 ? state : { sessions: [] }));
      return;
    }
    try {
      const answer = await hostApi.listAudioSessions();
      if (!answer) return;
      this.setState({
        sessions: answer.map((session) => ({
          sessionId: session.session_id,
          appName: session.app_name,
          processId: session.process_id,
          volume: session.volume,
          isMuted: session.is_muted,
          isActive: session.is_active,
        })),
      });
      this.health.clearError(kMixerFeature);
    } catch (error) {
      this.health.handleError(kMixerFeature, failureText(error, 'Failed to list audio sessions'));
    }
  }

  readonly setSessionVolume = async (processId: number, value: number): Promise<void> => {
    if (Number.isNaN(value)) return;
    const volume = Math.min(1, Math.max(0, value));
    await this.change(processId, { volume }, 'Failed to set app volume', () =>
      hostApi.setSessionVolume(processId, volume),
    );
  };

  readonly setSessionMute = async (processId: number, muted: boolean): Promise<void> => {
    await this.change(processId, { isMuted: muted }, 'Failed to set app mute', () =>
      hostApi.setSessionMute(processId, muted),
    );
  };

  private async change(
    processId: number,
    patch: Partial<Pick<MixerSession, 'volume' | 'isMuted'>>,
    fallback: string,
    send: () => Promise<unknown>,
  ): Promise<void> {
    this.recordActivity();
    const remembered = this.getState().sessions.find((session) => session.processId === processId);
    this.patchProcess(processId, patch);
    const restore = () => {
      if (!remembered) return;
      const previous: Partial<MixerSession> = {};
      for (const key of Object.keys(patch) as Array<keyof typeof patch>) {
        (previous as Record<string, unknown>)[key] = remembered[key];
      }
      this.patchProcess(processId, previous);
    };
    const capabilities = await getCapabilities();
    if (!capabilities.perAppMixer) {
      restore();
      return;
    }
    try {
      await send();
      this.health.clearError(kMixerControlFeature);
    } catch (error) {
      restore();
      this.health.handleError(kMixerControlFeature, failureText(error, fallback));
    }
  }

  private patchProcess(processId: number, patch: Partial<MixerSession>): void {
    this.setState((state) => ({
      sessions: state.sessions.map((session) => (session.processId === processId ? { ...session, ...patch } : session)),
    }));
  }
}
