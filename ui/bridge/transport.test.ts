import { afterEach, describe, expect, it, vi } from 'vitest';
import { invokeCommand, isBridgeAvailable, listenHostEvent, subscribeWorkflowActions } from './index';
import { installTestHost } from './testHost';

afterEach(() => {
  delete window.webkit;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  window.history.replaceState(null, '', '/');
});

describe('real window transport', () => {
  it('posts {cmd, args} to the torvel handler and turns a rejection into the host text', async () => {
    const postMessage = vi.fn(async (message: { cmd: string }) => {
      if (message.cmd === 'set_click_through') throw new Error('Failed to set click-through: no window');
      return { level: 40, is_muted: false };
    });
    window.webkit = { messageHandlers: { torvel: { postMessage } } };
    expect(isBridgeAvailable()).toBe(true);
    await expect(invokeCommand('get_system_volume')).resolves.toEqual({ level: 40, is_muted: false });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await expect(invokeCommand('set_click_through', { ignore: true })).rejects.toBe(
      'Failed to set click-through: no window',
    );
    expect(postMessage.mock.calls.map(([message]) => message)).toEqual([
      { cmd: 'get_system_volume', args: {} },
      { cmd: 'set_click_through', args: { ignore: true } },
    ]);
  });

  it('delivers events the host evaluates through __torvelEmit to every listener in order', async () => {
    window.webkit = { messageHandlers: { torvel: { postMessage: vi.fn() } } };
    const seen: string[] = [];
    const endFirst = await listenHostEvent<{ id: string }>('workflow-action', (event) =>
      seen.push(`a:${event.payload.id}`),
    );
    await listenHostEvent<{ id: string }>('workflow-action', (event) => seen.push(`b:${event.payload.id}`));
    window.__torvelEmit?.('workflow-action', { id: 'toggle_expand' });
    endFirst();
    window.__torvelEmit?.('workflow-action', { id: 'open_media_tab' });
    window.__torvelEmit?.('notification-changed', null);
    expect(seen).toEqual(['a:toggle_expand', 'b:toggle_expand', 'b:open_media_tab']);
  });
});

class FakeSocket {
  static last: FakeSocket | null = null;
  sent: unknown[] = [];
  onopen: (() => void) | null = null;
  onmessage: ((message: { data: string }) => void) | null = null;
  onclose: (() => void) | null = null;
  constructor(readonly url: string) {
    FakeSocket.last = this;
    queueMicrotask(() => this.onopen?.());
  }
  send(text: string) {
    this.sent.push(JSON.parse(text));
  }
  reply(message: unknown) {
    this.onmessage?.({ data: JSON.stringify(message) });
  }
}

describe('dev host transport', () => {
  it('opens /bridge with the page token, correlates replies by id and delivers events', async () => {
    vi.stubGlobal('WebSocket', FakeSocket);
    window.history.replaceState(null, '', '/?token=t%20k');
    expect(isBridgeAvailable()).toBe(true);
    const events: unknown[] = [];
    await listenHostEvent('notification-added', (event) => events.push(event.payload));
    const socket = FakeSocket.last!;
    expect(socket.url).toBe(`ws://${window.location.host}/bridge?token=t%20k`);

    const first = invokeCommand('get_scale_factor');
    const second = invokeCommand('resize_and_center', { width: 380, height: 440 });
    await Promise.resolve();
    await Promise.resolve();
    const [a, b] = socket.sent as Array<{ id: string; cmd: string; args: unknown }>;
    expect([a.cmd, b.cmd, b.args]).toEqual(['get_scale_factor', 'resize_and_center', { width: 380, height: 440 }]);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    socket.reply({ id: b.id, err: 'Invalid dimensions' });
    socket.reply({ event: 'notification-added', payload: { id: 7 } });
    socket.reply({ id: a.id, ok: 1.25 });
    await expect(first).resolves.toBe(1.25);
    await expect(second).rejects.toBe('Invalid dimensions');
    expect(events).toEqual([{ id: 7 }]);

    const pending = invokeCommand('position_window');
    await Promise.resolve();
    socket.onclose?.();
    await expect(pending).rejects.toBe('Bridge connection closed');
  });
});

describe('host event subscription owned for a life', () => {
  it('hands payloads to the latest handler and ends a subscription disposed before it was in place', async () => {
    const host = installTestHost({});
    const seen: string[] = [];
    const subscription = subscribeWorkflowActions((event) => seen.push(`old:${event.id}`));
    subscription.setHandler((event) => seen.push(`new:${event.id}`));
    await Promise.resolve();
    host.emit('workflow-action', { id: 'open_timer_tab', args: null, source: 'tray', timestamp: 1 });

    const early = subscribeWorkflowActions((event) => seen.push(`early:${event.id}`));
    early.dispose();
    await Promise.resolve();
    host.emit('workflow-action', { id: 'quick_add_task', args: 'milk', source: 'ui', timestamp: 2 });
    subscription.dispose();
    host.emit('workflow-action', { id: 'toggle_expand', args: null, source: 'tray', timestamp: 3 });
    expect(seen).toEqual(['new:open_timer_tab', 'new:quick_add_task']);
  });
});
