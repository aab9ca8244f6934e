import { createLogger } from './logger';
import { currentTransport } from './transport';

export const kDefaultCommandTimeoutMs = 10000;

export interface InvokeOptions {
  /** Milliseconds before the call fails with CommandTimeoutError; 0 or less waits without limit. */
  timeoutMs?: number;
  /** When set, a failure is passed on without being logged. */
  silent?: boolean;
}

export class CommandTimeoutError extends Error {
  readonly command: string;
  readonly timeoutMs: number;

  constructor(command: string, timeoutMs: number) {
    super(`"${command}" timed out after ${timeoutMs}ms.`);
    this.name = 'CommandTimeoutError';
    this.command = command;
    this.timeoutMs = timeoutMs;
  }
}

const log = createLogger('bridge');

/** True when a host (real window, dev host or test host) can be reached. */
export function isBridgeAvailable(): boolean {
  return currentTransport() !== null;
}

function withTimeout<T>(call: Promise<T>, command: string, timeoutMs: number): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    let settled = false;
    const timer = setTimeout(() => {
      if (settled) return;
      settled = true;
      reject(new CommandTimeoutError(command, timeoutMs));
    }, timeoutMs);
    // The host call is not cancelled; whatever it answers after the time-out is dropped.
    call.then(
      (value) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

/**
 * Calls a host command. Answers null at once when no host is attached. A host
 * failure rejects with the host's error text (a string); a time-out rejects
 * with CommandTimeoutError.
 */
export async function invokeCommand<T>(
  cmd: string,
  args: Record<string, unknown> = {},
  options: InvokeOptions = {},
): Promise<T | null> {
  const transport = currentTransport();
  if (!transport) return null;
  const timeoutMs = options.timeoutMs ?? kDefaultCommandTimeoutMs;
  try {
    let call: Promise<unknown>;
    try {
      call = Promise.resolve(transport.invoke(cmd, args));
    } catch (error) {
      call = Promise.reject(error);
    }
    const result = timeoutMs > 0 ? await withTimeout(call, cmd, timeoutMs) : await call;
    return (result ?? null) as T | null;
  } catch (error) {
    if (!options.silent) log.error(`invoke failed: ${cmd}`, error);
    throw error;
  }
}

/** The text of a command failure, whether it is the host's string or an Error. */
export function errorMessage(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
