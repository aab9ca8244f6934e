import { afterEach } from 'vitest';
import { forgetCapabilities } from './capabilities';
import { addLocalListener, dispatchHostEvent, setTransportOverride, type Transport } from './transport';

// A host for unit tests. It answers only the commands a test names; any other
// command rejects and is remembered, and the test then fails after it ends, so
// a test cannot pass by talking to nothing.

export type TestHandler = (args: any) => unknown;

export interface TestHost {
  calls: Array<{ cmd: string; args: Record<string, unknown> }>;
  emit(event: string, payload: unknown): void;
  setHandler(cmd: string, fn: TestHandler): void;
  uninstall(): void;
  assertNoUnexpectedCalls(): void;
}

let unexpected: string[] = [];
let active: TestHost | null = null;

function unexpectedText(): string {
  return `Test host got commands it was not told about: ${unexpected.join(', ')}`;
}

export function installTestHost(handlers: Record<string, TestHandler> = {}): TestHost {
  active?.uninstall();
  unexpected = [];
  forgetCapabilities();
  const table = new Map<string, TestHandler>(Object.entries(handlers));
  const unlisteners = new Set<() => void>();

  const host: TestHost = {
    calls: [],
    emit(event, payload) {
      // Delivered as the real host does: a JSON value, not a shared object.
      dispatchHostEvent(event, payload === undefined ? null : JSON.parse(JSON.stringify(payload)));
    },
    setHandler(cmd, fn) {
      table.set(cmd, fn);
    },
    uninstall() {
      if (active !== host) return;
      active = null;
      for (const unlisten of unlisteners) unlisten();
      unlisteners.clear();
      setTransportOverride(null);
      forgetCapabilities();
    },
    assertNoUnexpectedCalls() {
      // Reported once: the error thrown here replaces the check after the test.
      if (unexpected.length === 0) return;
      const text = unexpectedText();
      unexpected = [];
      throw new Error(text);
    },
  };

  const transport: Transport = {
    async invoke(cmd, args) {
      const handler = table.get(cmd);
      host.calls.push({ cmd, args });
      if (!handler) {
        unexpected.push(cmd);
        throw `Command ${cmd} not found`;
      }
      // Arguments cross the bridge as JSON, so the handler sees a copy.
      const result = await handler(JSON.parse(JSON.stringify(args)));
      return result === undefined ? null : result;
    },
    async listen(name, handler) {
      const unlisten = addLocalListener(name, handler);
      unlisteners.add(unlisten);
      return () => {
        unlisten();
        unlisteners.delete(unlisten);
      };
    },
  };

  setTransportOverride(transport);
  active = host;
  return host;
}

// Every test that used the test host is checked after it ends.
afterEach(() => {
  active?.uninstall();
  if (unexpected.length > 0) {
    const text = unexpectedText();
    unexpected = [];
    throw new Error(text);
  }
});
