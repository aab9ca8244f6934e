// Result records of the host commands, with field names exactly as they travel.

export type PlatformName = 'windows' | 'macos' | 'linux' | 'unknown';

export interface PlatformCapabilities {
  platform: PlatformName;
  mediaSession: boolean;
  mediaControls: boolean;
  notifications: boolean;
  audioDevices: boolean;
  perAppMixer: boolean;
  battery: boolean;
  brightness: boolean;
}

export interface SystemVolume {
  level: number;
  is_muted: boolean;
}

export interface AudioDevice {
  id: string;
  name: string;
  is_default: boolean;
}

export interface AudioSession {
  session_id: string;
  app_name: string;
  process_id: number;
  volume: number;
  is_muted: boolean;
  is_active: boolean;
}

export interface BrightnessInfo {
  level: number;
  min: number;
  max: number;
  is_supported: boolean;
}

export interface BatteryInfo {
  percent: number;
  is_charging: boolean;
  is_battery_saver: boolean;
  has_battery: boolean;
}

export interface SystemStats {
  cpuPercent: number;
  memUsedMb: number;
  memTotalMb: number;
  memPercent: number;
}

export interface ForegroundApp {
  title: string;
  processName: string;
  available: boolean;
}

export interface MediaSessionInfo {
  title: string;
  artist: string;
  album: string | null;
  is_playing: boolean;
  app_name: string | null;
}

export interface MediaTimeline {
  position_ms: number;
  duration_ms: number;
  can_seek: boolean;
}

export interface MediaPlaybackInfo {
  repeat_mode: string;
  is_shuffle: boolean;
}

export interface AccentColor {
  r: number;
  g: number;
  b: number;
}

export interface NotificationInfo {
  id: number;
  app_name: string;
  title: string;
  body: string;
  timestamp: number;
  aumid: string | null;
}

export type WorkflowActionId =
  | 'toggle_expand'
  | 'open_timer_tab'
  | 'open_media_tab'
  | 'open_notifications_tab'
  | 'open_settings_tab'
  | 'open_prism_tab'
  | 'open_productivity_tab'
  | 'quick_add_task';

export interface WorkflowActionEvent {
  id: string;
  args: unknown;
  source: 'tray' | 'ui';
  timestamp: number;
}

/** One connected monitor (`list_monitors`); sizes in logical pixels. */
export interface MonitorSummary {
  name: string;
  primary: boolean;
  width: number;
  height: number;
}
