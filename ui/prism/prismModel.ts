import { hostApi, readStorage, removeStorage, writeStorage } from '../bridge';
import { CONFIDENCE_THRESHOLD, actionConfidence } from './actionConfidence';
import { buildContextBlocks } from './contextBuilder';
import type {
  ChatRole,
  PrismActiveApp,
  PrismChatMessage,
  PrismChatResponse,
  PrismContextInputs,
  PrismProposedAction,
  PrismUsage,
} from './prismTypes';
import { cutText } from './prismText';

export const MESSAGES_KEY = 'torvel_prism_messages_v1';
export const ACTION_MODE_KEY = 'torvel_prism_action_mode_v1';
export const MESSAGE_LIMIT = 12;
export const MESSAGE_CHAR_LIMIT = 800;
export const CHAT_TIMEOUT_MS = 60000;

export const API_KEY_MISSING = 'PRISM_API_KEY_MISSING';
export const NO_HOST_ERROR = 'Prism request failed. Check your network or GROQ_API_KEY.';
export const EMPTY_RESPONSE_ERROR = 'Prism returned an empty response.';
export const UNEXPECTED_ERROR = 'Unexpected Prism error.';
export const NO_SECURE_STORAGE_ERROR = 'Secure API key storage requires the TORVEL desktop app.';

export interface PrismState {
  messages: PrismChatMessage[];
  actions: PrismProposedAction[];
  actionMode: boolean;
  isLoading: boolean;
  error: string | null;
  /** Null while the host has not answered yet. */
  apiKeyConfigured: boolean | null;
  /** Token usage of the latest answer, when the service reported it. */
  usage: PrismUsage | null;
}

export interface PrismModelOptions {
  now?: () => number;
  random?: () => number;
}

function isChatMessage(value: unknown): value is PrismChatMessage {
  if (typeof value !== 'object' || value === null) return false;
  const m = value as Record<string, unknown>;
  return (
    typeof m.id === 'string' &&
    (m.role === 'user' || m.role === 'assistant') &&
    typeof m.content === 'string' &&
    typeof m.timestamp === 'number'
  );
}

/**
 * The stored chat: its last 12 entries. Entries that are not chat messages
 * (a hand-edited or damaged store) are left out rather than drawn.
 */
export function loadMessages(): PrismChatMessage[] {
  const text = readStorage(MESSAGES_KEY);
  if (text === null) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return [];
    return parsed.slice(-MESSAGE_LIMIT).filter(isChatMessage);
  } catch {
    return [];
  }
}

export function loadActionMode(): boolean {
  return readStorage(ACTION_MODE_KEY) === 'true';
}

/** The text of any failure: an error's message, a host's error text, or a `message` member. */
export function failureMessage(failure: unknown): string {
  if (failure instanceof Error && failure.message) return failure.message;
  if (typeof failure === 'string' && failure) return failure;
  if (typeof failure === 'object' && failure !== null) {
    const message = (failure as { message?: unknown }).message;
    if (typeof message === 'string' && message) return message;
  }
  return UNEXPECTED_ERROR;
}

interface RequestHandle {
  cancelled: boolean;
  /** Actions were switched off while this request was out. */
  actionsRevoked?: boolean;
}

/**
 * The assistant's conversation, action mode and key state. Only one question
 * is in flight at a time; ending the model cancels it, and nothing it
 * answers afterwards changes the state.
 */
export class PrismModel {
  private state: PrismState;
  private readonly listeners = new Set<() => void>();
  private readonly now: () => number;
  private readonly random: () => number;
  private inputs: PrismContextInputs | null = null;
  private inFlight = false;
  private current: RequestHandle | null = null;
  private mounted = false;

  constructor(options: PrismModelOptions = {}) {
    this.now = options.now ?? Date.now;
    this.random = options.random ?? Math.random;
    this.state = {
      messages: loadMessages(),
      actions: [],
      actionMode: loadActionMode(),
      isLoading: false,
      error: null,
      apiKeyConfigured: null,
      usage: null,
    };
  }

  getState = (): PrismState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  setContextInputs(inputs: PrismContextInputs): void {
    this.inputs = inputs;
  }

  /** Starts the model's life: asks once whether a key is available. */
  start(): void {
    this.mounted = true;
    hostApi.hasPrismApiKey().then(
      (answer) => {
        if (this.mounted && answer !== null) this.update({ apiKeyConfigured: answer });
      },
      () => {
        if (this.mounted) this.update({ apiKeyConfigured: false });
      },
    );
  }

  /** Ends the model's life and cancels a running request. */
  dispose(): void {
    this.mounted = false;
    if (this.current) this.current.cancelled = true;
    this.current = null;
  }

  sendMessage = async (text: string): Promise<void> => {
    const message = cutText(text.trim(), MESSAGE_CHAR_LIMIT);
    if (message === '' || this.inFlight) return;
    this.inFlight = true;
    const handle: RequestHandle = { cancelled: false };
    this.current = handle;
    const stopped = () => handle.cancelled || !this.mounted;

    const history = this.state.messages.slice(-MESSAGE_LIMIT);
    const sent = [...history, this.chatMessage('user', message)].slice(-MESSAGE_LIMIT);
    this.update({ actions: [], error: null, isLoading: true });
    this.setMessages(sent);

    try {
      const inputs = this.inputs;
      let activeApp: PrismActiveApp | null = inputs?.activeApp ?? null;
      if (inputs?.includeActiveApp) {
        activeApp = await hostApi.getForegroundApp().catch(() => null);
        if (stopped()) return;
      }
      const contextBlocks = inputs ? buildContextBlocks(message, { ...inputs, activeApp }) : [];
      const answer = await hostApi.prismChat<PrismChatResponse>(
        {
          userMessage: message,
          conversation: history.map((m) => ({ role: m.role, content: cutText(m.content, MESSAGE_CHAR_LIMIT) })),
          contextBlocks,
          allowActions: this.state.actionMode,
        },
        { timeoutMs: CHAT_TIMEOUT_MS },
      );
      if (stopped()) return;
      if (answer === null) {
        this.update({ error: NO_HOST_ERROR });
        return;
      }
      const reply = typeof answer.reply === 'string' ? answer.reply.trim() : '';
      if (reply === '') {
        this.update({ error: EMPTY_RESPONSE_ERROR });
        return;
      }
      // The answer completes the conversation it was sent with.
      this.setMessages(
        [...sent, this.chatMessage('assistant', cutText(reply, MESSAGE_CHAR_LIMIT))].slice(-MESSAGE_LIMIT),
      );
      const actions = (answer.actions ?? [])
        .map((action) => ({ ...action, confidence: actionConfidence(action) }))
        .filter((action) => action.confidence >= CONFIDENCE_THRESHOLD);
      // Actions switched off while the question was out (even if switched on
      // again): what came back for it is dropped, so nothing runs unasked.
      const keep = this.state.actionMode && !handle.actionsRevoked;
      this.update({ actions: keep ? actions : [], usage: answer.usage ?? null });
    } catch (failure) {
      if (!stopped()) this.update({ error: failureMessage(failure) });
    } finally {
      this.inFlight = false;
      if (this.current === handle) this.current = null;
      if (this.mounted) this.update({ isLoading: false });
    }
  };

  clearChat = (): void => {
    this.update({ messages: [], actions: [], error: null });
    removeStorage(MESSAGES_KEY);
  };

  setActionMode = (on: boolean): void => {
    if (!on && this.current) this.current.actionsRevoked = true;
    this.update(on ? { actionMode: true } : { actionMode: false, actions: [] });
    writeStorage(ACTION_MODE_KEY, on ? 'true' : 'false');
  };

  setActions = (actions: PrismProposedAction[]): void => {
    this.update({ actions });
  };

  /** Stores (or, with blank text, removes) the key on the host; host errors reach the caller. */
  saveApiKey = async (key: string): Promise<void> => {
    const configured = await hostApi.savePrismApiKey(key);
    if (configured === null) throw new Error(NO_SECURE_STORAGE_ERROR);
    this.update({ apiKeyConfigured: configured, error: null });
  };

  private chatMessage(role: ChatRole, content: string): PrismChatMessage {
    const timestamp = this.now();
    let suffix = '';
    while (suffix.length < 6) suffix += Math.floor(this.random() * 36).toString(36);
    return { id: `${role}-${timestamp}-${suffix}`, role, content, timestamp };
  }

  private setMessages(messages: PrismChatMessage[]): void {
    this.update({ messages });
    writeStorage(MESSAGES_KEY, JSON.stringify(messages));
  }

  private update(patch: Partial<PrismState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }
}
