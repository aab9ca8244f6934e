import { act, fireEvent, render, screen } from '@testing-library/react';
import { MotionGlobalConfig } from 'motion/react';
import { useState } from 'react';
import { installTestHost } from '../bridge/testHost';
import { usePrismAutoRun, createPrismActionRunner, type PrismActionHandlers } from './actionRunner';
import { PrismPanel, type PrismPanelProps } from './PrismPanel';
import { quietInputs } from './prismFixtures';
import type { PrismChatMessage } from './prismTypes';
import { usePrismModel, type PrismModelHandle } from './usePrismModel';

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});
beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Lets pending host answers and the renders they cause happen. */
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

function panel(overrides: Partial<PrismPanelProps> = {}) {
  const props: PrismPanelProps = {
    messages: [],
    actionMode: false,
    isLoading: false,
    error: null,
    apiKeyConfigured: true,
    includeActiveApp: true,
    onToggleActiveApp: vi.fn(),
    onSend: vi.fn(),
    onToggleActionMode: vi.fn(),
    onClearChat: vi.fn(),
    onOpenSettings: vi.fn(),
    ...overrides,
  };
  render(<PrismPanel {...props} />);
  return props;
}

const message = (id: string, role: 'user' | 'assistant', content: string, hour: number): PrismChatMessage => ({
  id,
  role,
  content,
  timestamp: new Date(2025, 0, 2, hour, 5).getTime(),
});

describe('PrismPanel', () => {
  it('shows the conversation as text with 24-hour times', () => {
    panel({
      messages: [
        message('u1', 'user', 'What is <b>up</b>?', 9),
        message('a1', 'assistant', 'Line one\nLine two', 21),
      ],
    });
    expect(screen.getByText('What is <b>up</b>?')).toBeInTheDocument();
    expect(document.querySelector('b')).toBeNull();
    expect(screen.getByText('09:05')).toBeInTheDocument();
    expect(screen.getByText('21:05')).toBeInTheDocument();
    expect(screen.queryByText('Ask Prism about timer, media, notifications, or settings.')).toBeNull();
  });

  it('sends the trimmed question on Enter and keeps Shift+Enter for a new line', () => {
    const props = panel();
    const box = screen.getByRole('textbox', { name: 'Ask Prism...' });
    fireEvent.change(box, { target: { value: '  first line' } });
    fireEvent.keyDown(box, { key: 'Enter', shiftKey: true });
    expect(props.onSend).not.toHaveBeenCalled();
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(props.onSend).toHaveBeenCalledWith('first line');
    expect(box).toHaveValue('');
  });

  it('allows sending only with text and nothing loading', () => {
    const props = panel({ isLoading: true });
    const send = screen.getByRole('button', { name: 'Send' });
    const box = screen.getByRole('textbox', { name: 'Ask Prism...' });
    fireEvent.change(box, { target: { value: 'hi' } });
    expect(send).toBeDisabled();
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(props.onSend).not.toHaveBeenCalled();
    expect(screen.getByText('Prism is thinking...')).toBeInTheDocument();
  });

  it('names its switches by state and reports each press', () => {
    const props = panel({ actionMode: true, includeActiveApp: false });
    expect(screen.getByText('auto-runs actions')).toHaveAttribute(
      'title',
      'When on, Prism can directly control timer, media, and volume.',
    );
    const seesApp = screen.getByRole('button', { name: 'Sees app: Off' });
    expect(seesApp).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(seesApp);
    const actions = screen.getByRole('button', { name: 'Actions: On' });
    expect(actions).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(actions);
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect([props.onToggleActiveApp, props.onToggleActionMode, props.onClearChat].map((f) => vi.mocked(f).mock.calls.length)).toEqual([1, 1, 1]);
  });

  it.each([
    ['the key is missing', { apiKeyConfigured: false }, true],
    ['the key state is unknown', { apiKeyConfigured: null }, false],
    ['the key is there', { apiKeyConfigured: true }, false],
  ])('shows the key banner only when %s', (_, overrides, shown) => {
    panel(overrides);
    expect(screen.queryByText('Add a Groq API key in Settings to enable Prism.') !== null).toBe(shown);
  });

  it('turns the missing-key error into the settings hint and shows other errors as they are', () => {
    const props = panel({ error: 'PRISM_API_KEY_MISSING' });
    expect(screen.getByRole('alert')).toHaveTextContent('Add a Groq API key in Settings to enable Prism.');
    fireEvent.click(screen.getByRole('button', { name: 'Open settings' }));
    expect(props.onOpenSettings).toHaveBeenCalledTimes(1);
  });

  it('shows a host error text unchanged', () => {
    panel({ error: 'Groq API error (429): rate limited' });
    expect(screen.getByRole('alert')).toHaveTextContent('Groq API error (429): rate limited');
  });

  it('passes every text through the lookup', () => {
    panel({ t: (text) => `«${text}»`, apiKeyConfigured: false });
    expect(screen.getByRole('button', { name: '«Send»' })).toBeInTheDocument();
    expect(screen.getByText('«Add a Groq API key in Settings to enable Prism.»')).toBeInTheDocument();
  });
});

// The model, the panel and the runner as the shell joins them.
function Shell({ handlers, onHandle }: { handlers: PrismActionHandlers; onHandle: (h: PrismModelHandle) => void }) {
  const prism = usePrismModel(quietInputs());
  const [runner] = useState(() => createPrismActionRunner(handlers));
  usePrismAutoRun(prism, runner);
  onHandle(prism);
  return (
    <PrismPanel
      messages={prism.messages}
      actionMode={prism.actionMode}
      isLoading={prism.isLoading}
      error={prism.error}
      apiKeyConfigured={prism.apiKeyConfigured}
      includeActiveApp={false}
      onToggleActiveApp={() => undefined}
      onSend={(text) => void prism.sendMessage(text)}
      onToggleActionMode={() => prism.setActionMode(!prism.actionMode)}
      onClearChat={prism.clearChat}
      onOpenSettings={() => undefined}
    />
  );
}

describe('Prism in the shell', () => {
  const noop = () => undefined;
  const handlersWith = (startTimer: PrismActionHandlers['startTimer']): PrismActionHandlers => ({
    startTimer,
    pauseTimer: noop,
    resumeTimer: noop,
    stopTimer: noop,
    setVolume: noop,
    toggleMute: noop,
    setBrightness: noop,
    mediaPlayPause: noop,
    mediaNext: noop,
    mediaPrevious: noop,
  });

  it('hides the key banner once a key is saved', async () => {
    installTestHost({ has_prism_api_key: () => false, save_prism_api_key: () => true });
    let handle: PrismModelHandle | null = null;
    render(<Shell handlers={handlersWith(noop)} onHandle={(h) => (handle = h)} />);
    await settle();
    expect(screen.getByText('Add a Groq API key in Settings to enable Prism.')).toBeInTheDocument();
    await act(() => handle!.saveApiKey('gsk_new'));
    expect(screen.queryByText('Add a Groq API key in Settings to enable Prism.')).toBeNull();
  });

  it('starts a 25-minute timer when actions are on and the model is confident', async () => {
    installTestHost({
      has_prism_api_key: () => true,
      prism_chat: ({ request }: { request: { allowActions: boolean } }) => ({
        reply: 'Starting a focus timer.',
        actions: request.allowActions
          ? [{ id: null, type: 'start_timer', label: null, description: null, args: { minutes: 25, confidence: 0.9 } }]
          : undefined,
      }),
    });
    const startTimer = vi.fn();
    render(<Shell handlers={handlersWith(startTimer)} onHandle={noop} />);
    fireEvent.click(screen.getByRole('button', { name: 'Actions: Off' }));
    const box = screen.getByRole('textbox', { name: 'Ask Prism...' });
    fireEvent.change(box, { target: { value: 'Start a 25 minute focus timer' } });
    fireEvent.keyDown(box, { key: 'Enter' });

    await settle();
    expect(screen.getByText('Starting a focus timer.')).toBeInTheDocument();
    expect(startTimer).toHaveBeenCalledTimes(1);
    expect(startTimer).toHaveBeenCalledWith({ label: 'Prism 25m', minutes: 25 });
  });
});
