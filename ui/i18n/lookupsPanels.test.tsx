// Every tab view drawn in Turkish, the way the shell hands it the localiser, must show no English text that
// has a Turkish row: such a text is a forgotten lookup. The fixture data avoids English interface words so
// that only the views' own texts are judged.

import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { PillShell, PillStateMachine, type PillAppearance, type PillNotification, type PillSettings } from '../pill';
import { appShellViews } from '../pill/testing/renderShell';
import { API_KEY_MISSING, PrismPanel, type PrismChatMessage } from '../prism';
import { ProductivityPanel, useProductivity, PRODUCTIVITY_STORAGE_KEY, type BackupStatus } from '../productivity';
import {
  INITIAL_TIMER_STATE,
  TIMER_CATEGORIES,
  TIMER_PRESETS,
  TimerTab,
  defaultStats,
  formatTime,
  type TimerState,
  type TimerStats,
} from '../timer';
import { useLocalizer } from './Localizer';
import { FIXTURE_NOW, renderInTurkish, useTurkishViews } from './testing/turkishViews';
import { expectNoUntranslatedText } from './testing/untranslatedText';

useTurkishViews();

function TimerTabInTurkish(props: { timer: TimerState; stats?: TimerStats }) {
  const { t, language } = useLocalizer();
  return (
    <TimerTab
      timer={props.timer}
      stats={props.stats ?? defaultStats()}
      categories={TIMER_CATEGORIES}
      selectedCategory="work"
      presets={TIMER_PRESETS}
      formatTime={formatTime}
      progress={0.5}
      onStart={() => undefined}
      onPause={() => undefined}
      onResume={() => undefined}
      onStop={() => undefined}
      onDismiss={() => undefined}
      onSelectCategory={() => undefined}
      t={t}
      language={language}
    />
  );
}

const countdown = (overrides: Partial<TimerState>): TimerState => ({
  isActive: true,
  isPaused: false,
  label: 'Pomodoro',
  totalSeconds: 1500,
  remainingSeconds: 700,
  isComplete: false,
  ...overrides,
});

describe('timer tab in Turkish', () => {
  const stats: TimerStats = {
    sessionsCompleted: 4,
    totalFocusSeconds: 5400,
    lastCompletedAt: FIXTURE_NOW - 60000,
    byCategory: { work: { sessions: 2, focusSeconds: 3000 } },
  };

  it.each([
    ['idle, with statistics of the selected category', INITIAL_TIMER_STATE],
    ['running', countdown({})],
    ['paused', countdown({ isPaused: true })],
    ['finished', countdown({ isActive: false, isComplete: true, remainingSeconds: 0 })],
  ])('%s', (_, timer) => {
    const { container } = renderInTurkish(<TimerTabInTurkish timer={timer} stats={stats} />);
    expectNoUntranslatedText(container);
  });

  // A started preset carries its English label into the running ring and the alert.
  it.each([
    ['running', countdown({ label: 'Deep Work' })],
    ['finished', countdown({ label: 'Deep Work', isActive: false, isComplete: true, remainingSeconds: 0 })],
  ])('%s with a preset label', (_, timer) => {
    const { container } = renderInTurkish(<TimerTabInTurkish timer={timer} />);
    expectNoUntranslatedText(container);
  });

  it('names its controls in Turkish', () => {
    renderInTurkish(<TimerTabInTurkish timer={INITIAL_TIMER_STATE} />);
    expect(screen.getByRole('button', { name: 'Seç İş kategorisi' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '50 dakikalık Derin Çalışma zamanlayıcısını başlat' })).toBeInTheDocument();
  });
});

function ProductivityInTurkish({ status }: { status: BackupStatus }) {
  const { t, language, locale } = useLocalizer();
  const { model, state } = useProductivity();
  return (
    <ProductivityPanel
      state={{ ...state, status }}
      actions={model}
      onExport={() => undefined}
      onPreviewImport={() => undefined}
      onApplyImport={() => undefined}
      t={t}
      language={language}
      locale={locale}
    />
  );
}

function seedProductivity() {
  const stamp = { createdAt: FIXTURE_NOW - 1000, updatedAt: FIXTURE_NOW - 1000 };
  window.localStorage.setItem(
    PRODUCTIVITY_STORAGE_KEY,
    JSON.stringify({
      schemaVersion: 1,
      updatedAt: FIXTURE_NOW,
      status: 'idle',
      tasks: [
        { id: 't1', title: 'Raporu gönder', completed: false, priority: 'high', ...stamp },
        { id: 't2', title: 'Faturayı öde', completed: true, priority: 'low', ...stamp },
      ],
      notes: [
        { id: 'n1', title: 'Toplantı', content: 'Gündem maddeleri', ...stamp },
        { id: 'n2', title: 'Boş', content: '', ...stamp },
      ],
      calendarEvents: [
        { id: 'e1', title: 'Sunum', startsAt: FIXTURE_NOW + 3600000, endsAt: FIXTURE_NOW + 7200000, source: 'manual', ...stamp },
      ],
    }),
  );
}

describe('productivity tab in Turkish', () => {
  it.each<[string, BackupStatus, string | null]>([
    ['tasks, working', 'loading', null],
    ['notes, in conflict', 'conflict', 'Notlar'],
    ['agenda, backup unavailable', 'degraded', 'Ajanda'],
  ])('%s', (_, status, view) => {
    seedProductivity();
    const { container } = renderInTurkish(<ProductivityInTurkish status={status} />);
    if (view) fireEvent.click(screen.getByRole('button', { name: view }));
    expectNoUntranslatedText(container);
  });

  it('with every list empty, and the agenda form refusing a missing time', () => {
    const { container } = renderInTurkish(<ProductivityInTurkish status="idle" />);
    expectNoUntranslatedText(container);
    fireEvent.click(screen.getByRole('button', { name: 'Notlar' }));
    expectNoUntranslatedText(container);
    fireEvent.click(screen.getByRole('button', { name: 'Ajanda' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Etkinlik başlığı...' }), { target: { value: 'Sunum' } });
    fireEvent.change(screen.getByLabelText('Başlangıç zamanı'), { target: { value: '2025-05-20T11:00' } });
    fireEvent.change(screen.getByLabelText('Bitiş'), { target: { value: '2025-05-20T10:00' } });
    fireEvent.click(screen.getByRole('button', { name: 'Etkinlik ekle' }));
    expect(screen.getByText('Bir başlangıç ve bitiş saati seçin; bitiş, başlangıçtan sonra olmalı.')).toBeInTheDocument();
    expectNoUntranslatedText(container);
  });
});

interface PrismFixture {
  messages: PrismChatMessage[];
  actionMode: boolean;
  isLoading: boolean;
  error: string | null;
  apiKeyConfigured: boolean | null;
  includeActiveApp: boolean;
}

function PrismInTurkish(fixture: PrismFixture) {
  const { t, locale } = useLocalizer();
  return (
    <PrismPanel
      {...fixture}
      onToggleActiveApp={() => undefined}
      onSend={() => undefined}
      onToggleActionMode={() => undefined}
      onClearChat={() => undefined}
      onOpenSettings={() => undefined}
      t={t}
      locale={locale}
    />
  );
}

describe('Prism tab in Turkish', () => {
  const conversation: PrismChatMessage[] = [
    { id: 'm1', role: 'user', content: 'Yarın hava nasıl?', timestamp: FIXTURE_NOW - 60000 },
    { id: 'm2', role: 'assistant', content: 'Güneşli görünüyor.', timestamp: FIXTURE_NOW - 30000 },
  ];

  it.each<[string, PrismFixture]>([
    [
      'empty, without a key, chatting only, seeing the app',
      { messages: [], actionMode: false, isLoading: false, error: null, apiKeyConfigured: false, includeActiveApp: true },
    ],
    [
      'thinking, with actions on and the app hidden',
      { messages: conversation, actionMode: true, isLoading: true, error: null, apiKeyConfigured: true, includeActiveApp: false },
    ],
    [
      'after the key went missing',
      { messages: conversation, actionMode: false, isLoading: false, error: API_KEY_MISSING, apiKeyConfigured: null, includeActiveApp: false },
    ],
  ])('%s', (_, fixture) => {
    const { container } = renderInTurkish(<PrismInTurkish {...fixture} />);
    expectNoUntranslatedText(container);
  });
});

const panelSettings: PillSettings = {
  behavior: { visibility_mode: 'auto' },
  clock: { use_24_hour: true, show_seconds: false, show_date: true, show_expanded_clock: true },
  layout: {
    visible_tabs: { timer: true, media: true, notifications: true, settings: true, productivity: true, prism: true },
    idle_indicators: { media: true, battery: true, notifications: true },
  },
  motion: { reduced_motion_override: 'on' },
};

const panelAppearance: PillAppearance = {
  mode: 'island',
  themePreset: 'torvel',
  logoDataUrl: '',
  brandDisplayName: 'TORVEL',
  brandInitials: 'T',
  effectiveAccent: '#EB0028',
  tokens: { surfacePrimary: '#141416', surfaceSecondary: '#1e1e23', borderColor: '#333', accentGradient: '#EB0028' },
};

const live: PillNotification[] = [
  { id: 1, appName: 'Postacı', title: 'Yeni ileti', body: 'Merhaba', timestamp: FIXTURE_NOW - 5000 },
  { id: 2, appName: 'Takvim', title: 'Toplantı', body: 'Saat 10', timestamp: FIXTURE_NOW - 2000 },
];

function ShellInTurkish({ machine }: { machine: PillStateMachine }) {
  const { t, locale } = useLocalizer();
  return (
    <PillShell
      settings={panelSettings}
      appearance={panelAppearance}
      machine={machine}
      t={t}
      locale={locale}
      notifications={{ live, latest: null, phase: 'idle', isNew: false, clearLatest: () => undefined }}
      {...appShellViews({ notificationList: { history: live } })}
    />
  );
}

describe('expanded panel frame in Turkish', () => {
  // The notification list names its group clear buttons in English by its own rules.
  const englishByDesign = ['Clear all notifications from ', 'Clear old notifications from '];
  it('header, tab strip, notifications frame and context menu', async () => {
    const host = installTestHost({
      set_click_through: () => null,
      resize_and_center: () => null,
      // No tray host, so the menu offers "Quit TORVEL" as well.
      tray_host_present: () => false,
    });
    try {
      const machine = new PillStateMachine();
      const { container } = renderInTurkish(<ShellInTurkish machine={machine} />);
      await act(() => vi.advanceTimersByTimeAsync(1500));
      act(() => machine.expand());
      await act(() => vi.advanceTimersByTimeAsync(500));
      expect(screen.getByRole('tablist', { name: 'TORVEL modülleri' })).toBeInTheDocument();
      expectNoUntranslatedText(container);

      fireEvent.click(screen.getByRole('tab', { name: 'Bildirimler (2)' }));
      await act(() => vi.advanceTimersByTimeAsync(500));
      expectNoUntranslatedText(container, { englishByDesign });
      fireEvent.click(screen.getByRole('button', { name: 'Bildirim geçmişini göster' }));
      await act(() => vi.advanceTimersByTimeAsync(500));
      expectNoUntranslatedText(container, { englishByDesign });

      fireEvent.contextMenu(screen.getByRole('dialog'));
      await act(() => vi.advanceTimersByTimeAsync(0));
      expect(screen.getByRole('menuitem', { name: 'Önceki sekme' })).toBeInTheDocument();
      expect(screen.getByRole('menuitem', { name: "TORVEL'dan çık" })).toBeInTheDocument();
      expectNoUntranslatedText(container, { englishByDesign });
    } finally {
      host.uninstall();
    }
    // Many renders of the whole shell: on a busy two-core machine this takes longer than the default.
  }, 20_000);
});

