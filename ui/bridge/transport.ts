// The one place that knows how the document reaches the host. Three ways exist:
// the real window's WebKit script message handler (whose postMessage answers a
// promise), the dev host's WebSocket (the page URL carries the per-run token),
// or nothing at all when the document is opened on its own. Tests replace the
// transport with the test host.

export interface Transport {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(name: string, handler: (payload: unknown) => void): Promise<() => void>;
}

interface WebKitMessageHandler {
  postMessage(message: unknown): Promise<unknown> | unknown;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, WebKitMessageHandler | undefined> };
    __torvelEmit?: (name: string, payload: unknown) => void;
  }
}

type EventHandler = (payload: unknown) => void;

// Listeners by event name, in subscription order. The real window and the dev
// host both deliver events here; a failing listener does not stop the others.
const listeners = new Map<string, Set<EventHandler>>();

export function dispatchHostEvent(name: string, payload: unknown): void {
  const handlers = listeners.get(name);
  if (!handlers) return;
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.warn(`[bridge] event handler failed: ${name}`, error);
    }
  }
}

export function addLocalListener(name: string, handler: EventHandler): () => void {
  let handlers = listeners.get(name);
  if (!handlers) {
    handlers = new Set();
    listeners.set(name, handlers);
  }
  // Wrap so the same function subscribed twice gets two independent subscriptions.
  const entry: EventHandler = (payload) => handler(payload);
  handlers.add(entry);
  return () => {
    handlers.delete(entry);
  };
}

function installEventEntryPoint(): void {
  if (typeof window === 'undefined') return;
  // The host evaluates `window.__torvelEmit?.(NAME, PAYLOAD)` with JSON literals.
  window.__torvelEmit = (name: string, payload: unknown) => dispatchHostEvent(name, payload);
}

function hostErrorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function webkitHandler(): WebKitMessageHandler | undefined {
  if (typeof window === 'undefined') return undefined;
  return window.webkit?.messageHandlers?.torvel;
}

const webkitTransport: Transport = {
  async invoke(cmd, args) {
    const handler = webkitHandler();
    if (!handler) throw 'Bridge unavailable';
    try {
      const result = await handler.postMessage({ cmd, args });
      return result === undefined ? null : result;
    } catch (error) {
      // Host failures travel as one error text, whatever shape the engine gives them.
      throw hostErrorText(error);
    }
  },
  async listen(name, handler) {
    installEventEntryPoint();
    return addLocalListener(name, handler);
  },
};

function devHostToken(): string | null {
  if (typeof window === 'undefined' || !window.location) return null;
  try {
    const token = new URLSearchParams(window.location.search).get('token');
    return token ? token : null;
  } catch {
    return null;
  }
}

interface PendingReply {
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

// One WebSocket to the dev host, opened on first use and opened again after it
// closes. Requests are correlated by id; a closed socket fails its open requests.
class DevHostConnection {
  private m_socket: WebSocket | null = null;
  private m_open: Promise<WebSocket> | null = null;
  private m_pending = new Map<string, PendingReply>();
  private m_nextId = 1;

  constructor(private readonly m_token: string) {}

  private connect(): Promise<WebSocket> {
    if (this.m_open) return this.m_open;
    const scheme = window.location.protocol === 'https:' ? 'wss:' : 'ws:';
    const url = `${scheme}//${window.location.host}/bridge?token=${encodeURIComponent(this.m_token)}`;
    this.m_open = new Promise<WebSocket>((resolve, reject) => {
      let socket: WebSocket;
      try {
        socket = new WebSocket(url);
      } catch (error) {
        this.m_open = null;
        reject(hostErrorText(error));
        return;
      }
      this.m_socket = socket;
      socket.onopen = () => resolve(socket);
      socket.onmessage = (message) => this.receive(message.data);
      socket.onclose = () => {
        if (this.m_socket === socket) {
          this.m_socket = null;
          this.m_open = null;
        }
        reject('Bridge connection closed');
        this.failPending('Bridge connection closed');
      };
    });
    return this.m_open;
  }

  private failPending(text: string): void {
    const pending = [...this.m_pending.values()];
    this.m_pending.clear();
    for (const reply of pending) reply.reject(text);
  }

  private receive(data: unknown): void {
    if (typeof data !== 'string') return;
    let message: Record<string, unknown>;
    try {
      const parsed: unknown = JSON.parse(data);
      if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return;
      message = parsed as Record<string, unknown>;
    } catch {
      return;
    }
    if (typeof message.event === 'string') {
      dispatchHostEvent(message.event, message.payload ?? null);
      return;
    }
    if (message.id === undefined || message.id === null) return;
    const key = String(message.id);
    const reply = this.m_pending.get(key);
    if (!reply) return;
    this.m_pending.delete(key);
    if ('err' in message) reply.reject(hostErrorText(message.err));
    else reply.resolve(message.ok === undefined ? null : message.ok);
  }

  async invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    const socket = await this.connect();
    const id = String(this.m_nextId++);
    return new Promise((resolve, reject) => {
      this.m_pending.set(id, { resolve, reject });
      try {
        socket.send(JSON.stringify({ id, cmd, args }));
      } catch (error) {
        this.m_pending.delete(id);
        reject(hostErrorText(error));
      }
    });
  }

  async listen(name: string, handler: EventHandler): Promise<() => void> {
    // Events arrive on the same socket, so the subscription is in place once it is open.
    await this.connect();
    return addLocalListener(name, handler);
  }
}

let devHost: DevHostConnection | null = null;
let override: Transport | null = null;

// Used by the test host only.
export function setTransportOverride(transport: Transport | null): void {
  override = transport;
}

export function currentTransport(): Transport | null {
  if (override) return override;
  if (webkitHandler()) return webkitTransport;
  const token = devHostToken();
  if (token) {
    if (!devHost) devHost = new DevHostConnection(token);
    return devHost;
  }
  return null;
}

installEventEntryPoint();
