import { getCapabilities } from './capabilities';
import type {
  AudioDevice,
  AudioSession,
  BatteryInfo,
  AccentColor,
  BrightnessInfo,
  ForegroundApp,
  MediaPlaybackInfo,
  MediaSessionInfo,
  MediaTimeline,
  NotificationInfo,
  PlatformCapabilities,
  SystemStats,
  SystemVolume,
} from './hostTypes';
import { invokeCommand, type InvokeOptions } from './invoke';

// One method per host command; the UI calls the host only through these, so a
// command's name and arguments are written once. Each goes through the command
// client (default options unless a method takes them) and answers null when no
// host is attached. Records that a feature owns (the settings file, Prism's
// chat, the productivity backup) are typed by that feature through `T`.
export interface HostApi {
  // The window.
  resizeAndCenter(width: number, height: number): Promise<null>;
  setClickThrough(ignore: boolean): Promise<null>;
  positionWindow(): Promise<null>;
  isForegroundFullscreen(): Promise<boolean | null>;
  getForegroundApp(): Promise<ForegroundApp | null>;
  // Settings and start-up.
  loadSettings<T>(): Promise<T | null>;
  saveSettings(settings: unknown): Promise<null>;
  setAutostartEnabled(enabled: boolean): Promise<null>;
  checkAutostartEnabled(): Promise<boolean | null>;
  openZentobrixWebsite(): Promise<null>;
  extractAccentColor(): Promise<AccentColor | null>;
  getSystemStats(): Promise<SystemStats | null>;
  // Prism.
  hasPrismApiKey(): Promise<boolean | null>;
  savePrismApiKey(apiKey: string): Promise<boolean | null>;
  prismChat<T>(request: unknown, options?: InvokeOptions): Promise<T | null>;
  // Productivity backup.
  exportProductivityBackup<T>(snapshot: unknown): Promise<T | null>;
  importProductivityBackup<T>(apply: boolean): Promise<T | null>;
  // Media, notifications, sound, display, power and workflow actions.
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
}

const nothing = async (cmd: string, args: Record<string, unknown> = {}): Promise<null> => {
  await invokeCommand<unknown>(cmd, args);
  return null;
};

export const hostApi: HostApi = {
  resizeAndCenter: (width, height) => nothing('resize_and_center', { width, height }),
  setClickThrough: (ignore) => nothing('set_click_through', { ignore }),
  positionWindow: () => nothing('position_window'),
  isForegroundFullscreen: () => invokeCommand<boolean>('is_foreground_fullscreen'),
  getForegroundApp: () => invokeCommand<ForegroundApp>('get_foreground_app'),
  loadSettings: <T>() => invokeCommand<T>('load_settings'),
  saveSettings: (settings) => nothing('save_settings', { settings }),
  setAutostartEnabled: (enabled) => nothing('set_autostart_enabled', { enabled }),
  checkAutostartEnabled: () => invokeCommand<boolean>('check_autostart_enabled'),
  openZentobrixWebsite: () => nothing('open_zentobrix_website'),
  extractAccentColor: () => invokeCommand<AccentColor>('extract_accent_color'),
  getSystemStats: () => invokeCommand<SystemStats>('get_system_stats'),
  hasPrismApiKey: () => invokeCommand<boolean>('has_prism_api_key'),
  savePrismApiKey: (apiKey) => invokeCommand<boolean>('save_prism_api_key', { apiKey }),
  prismChat: <T>(request: unknown, options?: InvokeOptions) => invokeCommand<T>('prism_chat', { request }, options),
  exportProductivityBackup: <T>(snapshot: unknown) => invokeCommand<T>('export_productivity_backup', { snapshot }),
  importProductivityBackup: <T>(apply: boolean) => invokeCommand<T>('import_productivity_backup', { apply }),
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
};
