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

export function createLogger(scope: string): Logger {
  const write = (level: LogLevel, message: string, detail: unknown, hasDetail: boolean) => {
    if (kLevelWeight[level] < kMinimumWeight) return;
    const line = `[${scope}] ${message}`;
    const sink = level === 'error' ? console.error : console.warn;
    if (hasDetail) sink(line, detail);
    else sink(line);
  };
  return {
    debug: (message, ...rest) => write('debug', message, rest[0], rest.length > 0),
    info: (message, ...rest) => write('info', message, rest[0], rest.length > 0),
    warn: (message, ...rest) => write('warn', message, rest[0], rest.length > 0),
    error: (message, ...rest) => write('error', message, rest[0], rest.length > 0),
  };
}
