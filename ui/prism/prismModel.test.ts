import { installTestHost } from '../bridge/testHost';
import {
  ACTION_MODE_KEY,
  EMPTY_RESPONSE_ERROR,
  MESSAGES_KEY,
  NO_HOST_ERROR,
  NO_SECURE_STORAGE_ERROR,
  PrismModel,
} from './prismModel';
import { quietInputs } from './prismFixtures';
import type { PrismChatMessage, PrismContextInputs } from './prismTypes';

interface ChatArgs {
  request: {
    userMessage: string;
    conversation: Array<{ role: string; content: string }>;
    contextBlocks: Array<{ kind: string; content: string }>;
    allowActions: boolean;
  };
}

function startedModel(inputs: PrismContextInputs = quietInputs()): PrismModel {
  let clock = Date.UTC(2025, 0, 2, 9, 30);
  const model = new PrismModel({ now: () => (clock += 1000) });
  model.setContextInputs(inputs);
  model.start();
  return model;
}

const storedMessages = (): PrismChatMessage[] => JSON.parse(window.localStorage.getItem(MESSAGES_KEY) ?? 'null');

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('PrismModel', () => {
  it('sends a question with its history and context, then keeps the answer', async () => {
    const host = installTestHost({
      has_prism_api_key: () => true,
      prism_chat: () => ({ reply: '  It is 25 minutes.  ', usage: { prompt_tokens: 1, completion_tokens: 2, total_tokens: 3 } }),
    });
    const model = startedModel();
    await model.sendMessage('  How long is my timer?  ');
    await model.sendMessage('thanks');

    const chats = host.calls.filter((c) => c.cmd === 'prism_chat').map((c) => c.args as unknown as ChatArgs);
    expect(chats[0].request).toEqual({
      userMessage: 'How long is my timer?',
      conversation: [],
      contextBlocks: [{ kind: 'timer', content: expect.stringContaining('"isActive":false') }],
      allowActions: false,
    });
    expect(chats[1].request.conversation).toEqual([
      { role: 'user', content: 'How long is my timer?' },
      { role: 'assistant', content: 'It is 25 minutes.' },
    ]);
    const state = model.getState();
    expect(state.apiKeyConfigured).toBe(true);
    expect(state.messages.map((m) => [m.role, m.content])).toEqual([
      ['user', 'How long is my timer?'],
      ['assistant', 'It is 25 minutes.'],
      ['user', 'thanks'],
      ['assistant', 'It is 25 minutes.'],
    ]);
    expect(state.messages[0].id).toMatch(/^user-\d+-[0-9a-z]{6}$/);
    expect(state.usage).toEqual({ prompt_tokens: 1, completion_tokens: 2, total_tokens: 3 });
    expect(state.isLoading).toBe(false);
    expect(storedMessages()).toEqual(state.messages);
  });

  it('sends and stores a 900-character question as its first 800 characters', async () => {
    const host = installTestHost({ has_prism_api_key: () => true, prism_chat: () => ({ reply: 'ok' }) });
    const model = startedModel();
    await model.sendMessage('q'.repeat(900));
    expect((host.calls.find((c) => c.cmd === 'prism_chat')!.args as unknown as ChatArgs).request.userMessage).toBe(
      'q'.repeat(800),
    );
    expect(storedMessages()[0].content).toBe('q'.repeat(800));
  });

  it('keeps only the last 12 messages, in memory and in storage', async () => {
    let answerLast: (value: unknown) => void = () => undefined;
    installTestHost({
      has_prism_api_key: () => true,
      prism_chat: (args: ChatArgs) =>
        args.request.userMessage === 'question 7'
          ? new Promise((resolve) => (answerLast = resolve))
          : { reply: `re: ${args.request.userMessage}` },
    });
    const model = startedModel();
    for (let i = 1; i <= 6; i++) await model.sendMessage(`question ${i}`);
    expect(storedMessages()).toHaveLength(12);
    expect(storedMessages()[0].content).toBe('question 1');

    // The 13th message pushes the oldest out as soon as it is asked.
    const asking = model.sendMessage('question 7');
    expect(storedMessages().map((m) => m.content)).toEqual([
      're: question 1',
      ...[2, 3, 4, 5, 6].flatMap((i) => [`question ${i}`, `re: question ${i}`]),
      'question 7',
    ]);
    answerLast({ reply: 're: question 7' });
    await asking;
    const contents = storedMessages().map((m) => m.content);
    expect(contents).toHaveLength(12);
    expect(contents[0]).toBe('question 2');
    expect(contents.at(-1)).toBe('re: question 7');
    expect(new PrismModel().getState().messages.map((m) => m.content)).toEqual(contents);
  });

  it.each([
    ['a host error text', () => Promise.reject('Groq API error (429): slow down'), 'Groq API error (429): slow down'],
    ['the missing key', () => Promise.reject('PRISM_API_KEY_MISSING'), 'PRISM_API_KEY_MISSING'],
    ['a blank reply', () => ({ reply: '   ' }), EMPTY_RESPONSE_ERROR],
  ])('shows %s as the error', async (_, answer, expected) => {
    installTestHost({ has_prism_api_key: () => true, prism_chat: answer });
    const model = startedModel();
    await model.sendMessage('hi');
    expect(model.getState().error).toBe(expected);
    expect(model.getState().messages.map((m) => m.role)).toEqual(['user']);
  });

  it('fails after 60 seconds with the bridge time-out text', async () => {
    installTestHost({ has_prism_api_key: () => true, prism_chat: () => new Promise(() => undefined) });
    const model = startedModel();
    const sending = model.sendMessage('hi');
    await vi.advanceTimersByTimeAsync(59_999);
    expect(model.getState().isLoading).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await sending;
    expect(model.getState().error).toBe('"prism_chat" timed out after 60000ms.');
    expect(model.getState().isLoading).toBe(false);
  });

  it('answers without a host with the network hint, and cannot store a key', async () => {
    const model = startedModel();
    await model.sendMessage('hi');
    expect(model.getState().error).toBe(NO_HOST_ERROR);
    expect(model.getState().apiKeyConfigured).toBeNull();
    await expect(model.saveApiKey('gsk')).rejects.toThrow(NO_SECURE_STORAGE_ERROR);
  });

  it('keeps proposed actions that state a confidence of at least 0.6', async () => {
    installTestHost({
      has_prism_api_key: () => true,
      prism_chat: () => ({
        reply: 'Done',
        actions: [
          { id: 'a', type: 'start_timer', label: null, description: null, args: { minutes: 25, confidence: 0.9 } },
          { id: 'b', type: 'toggle_mute', label: null, description: null, args: null },
          { id: 'c', type: 'media_next', label: null, description: 'confidence: 0.6', args: null },
        ],
      }),
    });
    const model = startedModel();
    model.setActionMode(true);
    await model.sendMessage('focus 25 minutes');
    expect(model.getState().actions.map((a) => [a.id, a.confidence])).toEqual([
      ['a', 0.9],
      ['c', 0.6],
    ]);
    expect(window.localStorage.getItem(ACTION_MODE_KEY)).toBe('true');
  });

  it('drops actions that arrive after Actions was switched off mid-request, so switching on runs nothing', async () => {
    let answer: (value: unknown) => void = () => {};
    installTestHost({
      has_prism_api_key: () => true,
      prism_chat: () => new Promise((resolve) => (answer = resolve)),
    });
    const model = startedModel();
    model.setActionMode(true);
    const sending = model.sendMessage('mute');
    await vi.advanceTimersByTimeAsync(0);
    model.setActionMode(false);
    answer({
      reply: 'Muting',
      actions: [{ id: 'm', type: 'toggle_mute', label: null, description: null, args: { confidence: 0.9 } }],
    });
    await sending;
    expect(model.getState().actions).toEqual([]);
    model.setActionMode(true);
    expect(model.getState().actions).toEqual([]);
    expect(model.getState().messages.at(-1)?.content).toBe('Muting');

    // Off and on again before the answer: the answer still belongs to a question
    // whose actions were withdrawn.
    const again = model.sendMessage('mute again');
    await vi.advanceTimersByTimeAsync(0);
    model.setActionMode(false);
    model.setActionMode(true);
    answer({
      reply: 'Muting',
      actions: [{ id: 'n', type: 'toggle_mute', label: null, description: null, args: { confidence: 0.9 } }],
    });
    await again;
    expect(model.getState().actions).toEqual([]);
  });

  it('asks for the active app first when allowed, and goes on without it when that fails', async () => {
    const host = installTestHost({
      has_prism_api_key: () => true,
      get_foreground_app: () => ({ title: 'Report.odt', processName: 'soffice', available: true }),
      prism_chat: () => ({ reply: 'ok' }),
    });
    const model = startedModel(quietInputs({ includeActiveApp: true }));
    await model.sendMessage('hi');
    host.setHandler('get_foreground_app', () => Promise.reject('no window'));
    await model.sendMessage('hi again');

    expect(host.calls.map((c) => c.cmd)).toEqual([
      'has_prism_api_key',
      'get_foreground_app',
      'prism_chat',
      'get_foreground_app',
      'prism_chat',
    ]);
    const chats = host.calls.filter((c) => c.cmd === 'prism_chat').map((c) => c.args as unknown as ChatArgs);
    expect(chats[0].request.contextBlocks[0]).toEqual({
      kind: 'active_app',
      content: '{"app":"soffice","windowTitle":"Report.odt"}',
    });
    expect(chats[1].request.contextBlocks.map((b) => b.kind)).toEqual(['minimal_status']);
  });

  it('refuses a second question while one is in flight, and drops the answer after teardown', async () => {
    let answer: (value: unknown) => void = () => undefined;
    const host = installTestHost({
      has_prism_api_key: () => true,
      prism_chat: () => new Promise((resolve) => (answer = resolve)),
    });
    const model = startedModel();
    const first = model.sendMessage('one');
    await model.sendMessage('two');
    await vi.waitFor(() => expect(host.calls.filter((c) => c.cmd === 'prism_chat')).toHaveLength(1));

    model.dispose();
    answer({ reply: 'late' });
    await first;
    expect(model.getState().messages.map((m) => m.content)).toEqual(['one']);
    expect(model.getState().error).toBeNull();
  });

  it('stores a key through the host and reports host failures to the caller', async () => {
    installTestHost({ has_prism_api_key: () => Promise.reject('Could not read the Prism API key: x') });
    const model = startedModel();
    await vi.waitFor(() => expect(model.getState().apiKeyConfigured).toBe(false));

    const host = installTestHost({ save_prism_api_key: ({ apiKey }: { apiKey: string }) => apiKey.trim() !== '' });
    await model.saveApiKey('gsk_new');
    expect(model.getState().apiKeyConfigured).toBe(true);
    await model.saveApiKey('  ');
    expect(model.getState().apiKeyConfigured).toBe(false);
    expect(host.calls.map((c) => c.args)).toEqual([{ apiKey: 'gsk_new' }, { apiKey: '  ' }]);

    host.setHandler('save_prism_api_key', () => Promise.reject('Could not encrypt the Prism API key: locked'));
    await expect(model.saveApiKey('gsk')).rejects.toBe('Could not encrypt the Prism API key: locked');
  });

  it('clears the chat and its storage', async () => {
    installTestHost({ has_prism_api_key: () => true, prism_chat: () => ({ reply: 'ok' }) });
    const model = startedModel();
    await model.sendMessage('hi');
    model.clearChat();
    expect(model.getState().messages).toEqual([]);
    expect(window.localStorage.getItem(MESSAGES_KEY)).toBeNull();
  });

  it.each([
    ['missing', null, []],
    ['unparsable', '{oops', []],
    ['not a list', '{"a":1}', []],
    ['with damaged entries', JSON.stringify([{ id: 'x' }, 5, { id: 'u-1', role: 'user', content: 'kept', timestamp: 1 }]), ['kept']],
  ])('loads a %s chat store safely', (_, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(MESSAGES_KEY, stored);
    expect(new PrismModel().getState().messages.map((m) => m.content)).toEqual(expected);
  });

  it.each([
    ['true', true],
    ['TRUE', false],
    ['false', false],
  ])('reads the stored action mode %s', (stored, expected) => {
    window.localStorage.setItem(ACTION_MODE_KEY, stored);
    expect(new PrismModel().getState().actionMode).toBe(expected);
  });
});
