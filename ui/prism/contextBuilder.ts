import type {
  PrismActiveApp,
  PrismAudioSessionInput,
  PrismContextBlock,
  PrismContextInputs,
} from './prismTypes';
import { shortenText } from './prismText';

// Chooses which state snapshots go with a question: only those its words ask
// about, everything for an overview, a one-line status when nothing matched,
// and never more than 1800 characters of content in all.

export const CONTEXT_BUDGET = 1800;

const INTENTS = {
  overview: /(overview|summary|status|state|what.*going on|what can you see|health)/,
  timer: /(timer|pomodoro|focus|countdown|break|minutes?)/,
  media: /(media|music|song|track|spotify|youtube|playback|play|pause|next|previous)/,
  notifications: /(notification|notifs|alert|message|inbox|whatsapp|mail)/,
  settings: /(volume|mute|brightness|audio|mixer|autostart|settings)/,
  battery: /(battery|charge|charging|power|energy|percent|low battery)/,
  productivity: /(task|todo|note|notes|agenda|calendar|event|productivity)/,
} as const;

export type PrismIntent = keyof typeof INTENTS;

export function detectIntents(text: string): Record<PrismIntent, boolean> {
  const lowered = text.toLowerCase();
  const flags = {} as Record<PrismIntent, boolean>;
  for (const [intent, pattern] of Object.entries(INTENTS) as Array<[PrismIntent, RegExp]>) {
    flags[intent] = pattern.test(lowered);
  }
  return flags;
}

const orNull = (text: string | undefined | null) => (text ? text : null);
const roundTo2 = (value: number) => Math.round(value * 100) / 100;

function activeAppContent(app: PrismActiveApp): object {
  return {
    app: shortenText(app.processName || 'Unknown', 40),
    windowTitle: shortenText(app.title || '', 140),
  };
}

function sessionsContent(sessions: readonly PrismAudioSessionInput[]): object[] {
  const ordered = [...sessions.filter((s) => s.isActive), ...sessions.filter((s) => !s.isActive)];
  return ordered.slice(0, 4).map((session) => ({
    appName: shortenText(session.appName, 24),
    processId: session.processId,
    volume: roundTo2(session.volume),
    isMuted: session.isMuted,
    isActive: session.isActive,
  }));
}

/** The blocks for a question, in their fixed order, within the budget. */
export function buildContextBlocks(text: string, inputs: PrismContextInputs): PrismContextBlock[] {
  const intent = detectIntents(text);
  const wanted: Array<[string, () => object]> = [];
  const { timer, media, volume, brightness, notifications, battery, productivity } = inputs;

  if (inputs.includeActiveApp && inputs.activeApp?.available) {
    const app = inputs.activeApp;
    wanted.push(['active_app', () => activeAppContent(app)]);
  }
  if (intent.overview || intent.timer) {
    wanted.push([
      'timer',
      () => ({
        isActive: timer.isActive,
        isPaused: timer.isPaused,
        isComplete: timer.isComplete,
        label: orNull(timer.label),
        totalSeconds: timer.totalSeconds,
        remainingSeconds: timer.remainingSeconds,
      }),
    ]);
  }
  if (intent.overview || intent.media) {
    wanted.push([
      'media',
      () =>
        media
          ? {
              isPlaying: media.isPlaying,
              title: orNull(media.title),
              artist: orNull(media.artist),
              album: orNull(media.album),
              appName: orNull(media.appName),
            }
          : { isPlaying: false, available: false },
    ]);
  }
  if (intent.overview || intent.notifications) {
    // Titles and app names only: a notification's body never leaves the pill.
    wanted.push([
      'notifications_redacted',
      () => ({
        count: notifications.length,
        recent: notifications.slice(0, 3).map((n) => ({
          appName: shortenText(n.appName || 'App', 24),
          title: shortenText(n.title || 'Notification', 60),
        })),
      }),
    ]);
  }
  if (intent.overview || intent.settings) {
    wanted.push([
      'settings',
      () => ({
        volume: { level: volume.level, isMuted: volume.isMuted },
        brightness: { level: brightness.level, isSupported: brightness.isSupported },
        autoStartEnabled: inputs.autoStartEnabled,
        audioSessions: sessionsContent(inputs.audioSessions),
      }),
    ]);
  }
  if (intent.overview || intent.battery) {
    wanted.push([
      'battery',
      () => ({
        percent: battery.percent,
        isCharging: battery.isCharging,
        isBatterySaver: battery.isBatterySaver,
        hasBattery: battery.hasBattery,
      }),
    ]);
  }
  if (intent.overview || intent.productivity) {
    wanted.push(['productivity', () => productivity]);
  }
  if (wanted.length === 0) {
    wanted.push([
      'minimal_status',
      () => ({
        timerActive: timer.isActive,
        mediaPlaying: media?.isPlaying ?? false,
        notificationCount: notifications.length,
        volume: volume.level,
        muted: volume.isMuted,
        batteryPercent: battery.hasBattery ? battery.percent : null,
        batteryCharging: battery.isCharging,
        productivityTaskCount: productivity.taskCount,
        productivityEventCount: productivity.upcomingEventCount,
      }),
    ]);
  }

  const blocks: PrismContextBlock[] = [];
  let used = 0;
  for (const [kind, content] of wanted) {
    if (used >= CONTEXT_BUDGET) continue;
    const text = shortenText(JSON.stringify(content()), CONTEXT_BUDGET - used);
    if (text.trim() === '') continue;
    blocks.push({ kind, content: text });
    used += text.length;
  }
  return blocks;
}
