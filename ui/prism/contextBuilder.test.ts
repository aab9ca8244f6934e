import { buildContextBlocks, CONTEXT_BUDGET } from './contextBuilder';
import { quietInputs } from './prismFixtures';
import type { PrismContextInputs } from './prismTypes';

const kinds = (text: string, inputs: PrismContextInputs = quietInputs()) =>
  buildContextBlocks(text, inputs).map((block) => block.kind);

const busyInputs = (): PrismContextInputs =>
  quietInputs({
    timer: { isActive: true, isPaused: false, isComplete: false, label: 'Deep Work', totalSeconds: 3000, remainingSeconds: 1234 },
    media: { title: 'Song', artist: 'Artist', isPlaying: true, appName: 'mpv' },
    volume: { level: 35, isMuted: true },
    brightness: { level: 70, isSupported: true },
    notifications: Array.from({ length: 10 }, (_, i) => ({
      appName: `Messenger application number ${i} with a long name`,
      title: `Message ${i} `.repeat(12),
      body: `SECRET-BODY-${i}`,
    })),
    audioSessions: Array.from({ length: 6 }, (_, i) => ({
      appName: `Player ${i}`,
      processId: 100 + i,
      volume: 0.123456 * (i + 1),
      isMuted: false,
      isActive: i % 2 === 1,
    })),
    autoStartEnabled: true,
    battery: { percent: 42, isCharging: true, isBatterySaver: false, hasBattery: true },
    productivity: { taskCount: 5, completedTaskCount: 2, noteCount: 3, upcomingEventCount: 1 },
    includeActiveApp: true,
    activeApp: { title: 'Editor — ' + 'x'.repeat(200), processName: 'code', available: true },
  });

describe('the context builder', () => {
  it('sends only a minimal status for a plain greeting', () => {
    const blocks = buildContextBlocks('Hello there!', { ...busyInputs(), includeActiveApp: false });
    expect(blocks.map((b) => b.kind)).toEqual(['minimal_status']);
    expect(JSON.parse(blocks[0].content)).toEqual({
      timerActive: true,
      mediaPlaying: true,
      notificationCount: 10,
      volume: 35,
      muted: true,
      batteryPercent: 42,
      batteryCharging: true,
      productivityTaskCount: 5,
      productivityEventCount: 1,
    });
    expect(kinds('hi')).toEqual(['minimal_status']);
    expect(JSON.parse(buildContextBlocks('hi', quietInputs())[0].content).batteryPercent).toBeNull();
  });

  it.each([
    ['Start a pomodoro for 25 minutes', ['timer']],
    ['skip to the NEXT track', ['media']],
    ['any new WhatsApp alerts?', ['notifications_redacted']],
    ['turn the brightness down', ['settings']],
    ['how is my battery', ['battery']],
    ['add a todo to my agenda', ['productivity']],
    ['pause the music and set volume to 20', ['media', 'settings']],
  ])('picks the blocks a question asks about: %s', (question, expected) => {
    expect(kinds(question)).toEqual(expected);
  });

  it('sends every state block for an overview, within the budget', () => {
    const blocks = buildContextBlocks("What is going on?", busyInputs());
    expect(blocks.map((b) => b.kind)).toEqual([
      'active_app',
      'timer',
      'media',
      'notifications_redacted',
      'settings',
      'battery',
      'productivity',
    ]);
    const total = blocks.reduce((sum, b) => sum + b.content.length, 0);
    expect(total).toBeLessThanOrEqual(CONTEXT_BUDGET);
    expect(JSON.parse(blocks[0].content).windowTitle).toHaveLength(140);
    expect(JSON.parse(blocks[1].content)).toEqual({
      isActive: true, isPaused: false, isComplete: false, label: 'Deep Work', totalSeconds: 3000, remainingSeconds: 1234,
    });
    expect(JSON.parse(blocks[2].content)).toEqual({
      isPlaying: true, title: 'Song', artist: 'Artist', album: null, appName: 'mpv',
    });
    const settings = JSON.parse(blocks[4].content);
    expect(settings.audioSessions.map((s: { processId: number }) => s.processId)).toEqual([101, 103, 105, 100]);
    expect(settings.audioSessions[0].volume).toBe(0.25);
  });

  it('shortens the block that meets the budget and skips the ones after it', () => {
    const inputs = busyInputs();
    inputs.timer = { ...inputs.timer, label: 'L'.repeat(3000) };
    const blocks = buildContextBlocks('status', inputs);
    expect(blocks.map((b) => b.kind)).toEqual(['active_app', 'timer']);
    expect(blocks[0].content.length + blocks[1].content.length).toBe(CONTEXT_BUDGET);
    expect(blocks[1].content.endsWith('LLL...')).toBe(true);
  });

  it('never sends a notification body', () => {
    const inputs = busyInputs();
    inputs.notifications = [
      { appName: '', title: '', body: 'SECRET-BODY' } as never,
      { appName: 'Mail', title: 'Hi', body: 'SECRET-BODY' } as never,
    ];
    const blocks = buildContextBlocks('show my notifications', inputs);
    const redacted = blocks.find((b) => b.kind === 'notifications_redacted')!;
    expect(JSON.parse(redacted.content)).toEqual({
      count: 2,
      recent: [
        { appName: 'App', title: 'Notification' },
        { appName: 'Mail', title: 'Hi' },
      ],
    });
    expect(JSON.stringify(blocks)).not.toContain('SECRET-BODY');
  });

  it('adds the active app only when the flag is on and an app is known', () => {
    const app = { title: '', processName: '', available: true };
    // The active app is a block of its own, so no minimal status joins it.
    expect(kinds('hi', quietInputs({ includeActiveApp: true, activeApp: app }))).toEqual(['active_app']);
    expect(JSON.parse(buildContextBlocks('hi', quietInputs({ includeActiveApp: true, activeApp: app }))[0].content)).toEqual({
      app: 'Unknown',
      windowTitle: '',
    });
    expect(kinds('hi', quietInputs({ includeActiveApp: false, activeApp: app }))).toEqual(['minimal_status']);
    expect(kinds('hi', quietInputs({ includeActiveApp: true, activeApp: { ...app, available: false } }))).toEqual([
      'minimal_status',
    ]);
  });
});
