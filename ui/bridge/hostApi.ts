import { getCapabilities } from './capabilities';
import type {
  AudioDevice,
  AudioSession,
  BatteryInfo,
  BrightnessInfo,
  MediaPlaybackInfo,
  MediaSessionInfo,
  MediaTimeline,
  MonitorSummary,
  NotificationInfo,
  PlatformCapabilities,
  SystemVolume,
} from './hostTypes';
import { invokeCommand } from './invoke';

// One method per host command that the features share; each goes through the
// command client with default options and answers null when no host is attached.
export interface HostApi {
  getCapabilities(): Promise<PlatformCapabilities>;
  getMediaSession(): Promise<MediaSessionInfo | null>;
  getMediaTimeline(): Promise<MediaTimeline | null>;
  getMediaPlaybackInfo(): Promise<MediaPlaybackInfo | null>;
  mediaPlayPause(): Promise<boolean | null>;
  mediaNext(): Promise<boolean | null>;
  mediaPrevious(): Promise<boolean | null>;
  mediaToggleRepeat(): Promise<boolean | null>;
  mediaToggleShuffle(): Promise<boolean | null>;
  seekMedia(position: number): Promise<boolean | null>;
  pauseOtherSessions(): Promise<null>;
  checkNotificationAccess(): Promise<boolean | null>;
  getNotifications(): Promise<NotificationInfo[] | null>;
  dismissNotification(id: number): Promise<null>;
  activateNotification(id: number): Promise<null>;
  activateAppByAumid(aumid: string): Promise<null>;
  listAudioDevices(): Promise<AudioDevice[] | null>;
  listAudioSessions(): Promise<AudioSession[] | null>;
  setSessionVolume(processId: number, level: number): Promise<null>;
  setSessionMute(processId: number, muted: boolean): Promise<null>;
  getSystemBrightness(): Promise<BrightnessInfo | null>;
  setSystemBrightness(level: number): Promise<null>;
  getBatteryInfo(): Promise<BatteryInfo | null>;
  getSystemVolume(): Promise<SystemVolume | null>;
  setSystemVolume(level: number): Promise<null>;
  toggleMute(): Promise<boolean | null>;
  dispatchWorkflowAction(actionId: string, args?: unknown): Promise<null>;
  /** Whether a tray host shows the tray icon (null without a host). */
  trayHostPresent(): Promise<boolean | null>;
  listMonitors(): Promise<MonitorSummary[] | null>;
  quitApp(): Promise<null>;
}

const nothing = async (cmd: string, args: Record<string, unknown> = {}): Promise<null> => {
  await invokeCommand<unknown>(cmd, args);
  return null;
};

export const hostApi: HostApi = {
  getCapabilities,
  getMediaSession: () => invokeCommand<MediaSessionInfo>('get_media_session'),
  getMediaTimeline: () => invokeCommand<MediaTimeline>('get_media_timeline'),
  getMediaPlaybackInfo: () => invokeCommand<MediaPlaybackInfo>('get_media_playback_info'),
  mediaPlayPause: () => invokeCommand<boolean>('media_play_pause'),
  mediaNext: () => invokeCommand<boolean>('media_next'),
  mediaPrevious: () => invokeCommand<boolean>('media_previous'),
  mediaToggleRepeat: () => invokeCommand<boolean>('media_toggle_repeat'),
  mediaToggleShuffle: () => invokeCommand<boolean>('media_toggle_shuffle'),
  seekMedia: (position) => invokeCommand<boolean>('seek_media', { positionMs: position }),
  pauseOtherSessions: () => nothing('pause_other_sessions'),
  checkNotificationAccess: () => invokeCommand<boolean>('check_notification_access'),
  getNotifications: () => invokeCommand<NotificationInfo[]>('get_notifications'),
  dismissNotification: (id) => nothing('dismiss_notification', { id }),
  activateNotification: (id) => nothing('activate_notification', { id }),
  activateAppByAumid: (aumid) => nothing('activate_app_by_aumid', { aumid }),
  listAudioDevices: () => invokeCommand<AudioDevice[]>('list_audio_devices'),
  listAudioSessions: () => invokeCommand<AudioSession[]>('list_audio_sessions'),
  setSessionVolume: (processId, level) => nothing('set_session_volume', { processId, level }),
  setSessionMute: (processId, muted) => nothing('set_session_mute', { processId, muted }),
  getSystemBrightness: () => invokeCommand<BrightnessInfo>('get_system_brightness'),
  setSystemBrightness: (level) => nothing('set_system_brightness', { level }),
  getBatteryInfo: () => invokeCommand<BatteryInfo>('get_battery_info'),
  getSystemVolume: () => invokeCommand<SystemVolume>('get_system_volume'),
  setSystemVolume: (level) => nothing('set_system_volume', { level }),
  toggleMute: () => invokeCommand<boolean>('toggle_mute'),
  dispatchWorkflowAction: (actionId, args) => nothing('dispatch_workflow_action', { actionId, args: args ?? null }),
  trayHostPresent: () => invokeCommand<boolean>('tray_host_present'),
  listMonitors: () => invokeCommand<MonitorSummary[]>('list_monitors'),
  quitApp: () => nothing('quit_app'),
};
