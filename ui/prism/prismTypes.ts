// The records Prism exchanges with the host and the plain data it receives
// from the other features. The shell passes the features' own states; only
// the fields named here are read.

import type { ForegroundApp } from '../bridge';

export type ChatRole = 'user' | 'assistant';

export interface PrismChatMessage {
  id: string;
  role: ChatRole;
  content: string;
  timestamp: number;
}

export interface PrismAction {
  id: string | null;
  type: string;
  label: string | null;
  description: string | null;
  args: Record<string, unknown> | null;
  confidence?: unknown;
}

/** A proposed action with the confidence that let it through. */
export interface PrismProposedAction extends PrismAction {
  confidence: number;
}

export interface PrismUsage {
  prompt_tokens: number;
  completion_tokens: number;
  total_tokens: number;
}

export interface PrismChatResponse {
  reply: string;
  actions?: PrismAction[];
  usage?: PrismUsage;
}

export interface PrismContextBlock {
  kind: string;
  content: string;
}

export interface PrismTimerInput {
  isActive: boolean;
  isPaused: boolean;
  isComplete: boolean;
  label: string;
  totalSeconds: number;
  remainingSeconds: number;
}

export interface PrismMediaInput {
  title: string;
  artist: string;
  album?: string;
  isPlaying: boolean;
  appName?: string;
}

export interface PrismVolumeInput {
  level: number;
  isMuted: boolean;
}

export interface PrismBrightnessInput {
  level: number;
  isSupported: boolean;
}

export interface PrismNotificationInput {
  appName: string;
  title: string;
}

export interface PrismAudioSessionInput {
  appName: string;
  processId: number;
  volume: number;
  isMuted: boolean;
  isActive: boolean;
}

export interface PrismBatteryInput {
  percent: number;
  isCharging: boolean;
  isBatterySaver: boolean;
  hasBattery: boolean;
}

export interface PrismProductivitySummary {
  taskCount: number;
  completedTaskCount: number;
  noteCount: number;
  upcomingEventCount: number;
}

/** The foreground application as `get_foreground_app` answers it. */
export type PrismActiveApp = ForegroundApp;

/** What the shell feeds the model on every render. */
export interface PrismContextInputs {
  timer: PrismTimerInput;
  media: PrismMediaInput | null;
  volume: PrismVolumeInput;
  brightness: PrismBrightnessInput;
  notifications: readonly PrismNotificationInput[];
  audioSessions: readonly PrismAudioSessionInput[];
  autoStartEnabled: boolean;
  battery: PrismBatteryInput;
  productivity: PrismProductivitySummary;
  includeActiveApp: boolean;
  activeApp: PrismActiveApp | null;
}

export type Translate = (text: string) => string;
