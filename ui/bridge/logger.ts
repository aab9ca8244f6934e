import { currentTransport } from './transport';

export type LogLevel = 'debug' | 'info' | 'warn' | 'error';

const kLevelWeight: Record<LogLevel, number> = { debug: 10, info: 20, warn: 30, error: 40 };
// Only warnings and errors reach the console; the threshold is fixed.
const kMinimumWeight = kLevelWeight.warn;

export interface Logger {
  debug(message: string, detail?: unknown): void;
  info(message: string, detail?: unknown): void;
  warn(message: string, detail?: unknown): void;
  error(message: string, detail?: unknown): void;
}

export interface FrontendErrorRecord {
  scope: string;
  message: string;
  detail: string | null;
  timestamp: number;
}

// The detail as text for the host: error objects keep name, message and stack;
// anything that cannot be written as JSON falls back to its plain text form.
export function describeDetail(detail: unknown): string | null {
  if (detail === undefined) return null;
  if (detail instanceof Error) {
    return JSON.stringify({ name: detail.name, message: detail.message, stack: detail.stack });
  }
  try {
    const text = JSON.stringify(detail);
    if (typeof text === 'string') return text;
  } catch {
    // circular or not representable: fall through to the plain text form
  }
  return String(detail);
}

function forwardError(record: FrontendErrorRecord): void {
  const transport = currentTransport();
  if (!transport) return;
  // Straight over the bridge: no time-out and no logging of its own, and the
  // outcome (the host has no such command) is ignored.
  try {
    Promise.resolve(transport.invoke('log_frontend_error', { payload: record })).catch(() => undefined);
  } catch {
    // ignored
  }
}

export function createLogger(scope: string): Logger {
  const write = (level: LogLevel, message: string, detail: unknown, hasDetail: boolean) => {
    if (kLevelWeight[level] < kMinimumWeight) return;
    const line = `[${scope}] ${message}`;
    const sink = level === 'error' ? console.error : console.warn;
    if (hasDetail) sink(line, detail);
    else sink(line);
    if (level === 'error') {
      forwardError({ scope, message, detail: hasDetail ? describeDetail(detail) : null, timestamp: Date.now() });
    }
  };
  return {
    debug: (message, ...rest) => write('debug', message, rest[0], rest.length > 0),
    info: (message, ...rest) => write('info', message, rest[0], rest.length > 0),
    warn: (message, ...rest) => write('warn', message, rest[0], rest.length > 0),
    error: (message, ...rest) => write('error', message, rest[0], rest.length > 0),
  };
}
