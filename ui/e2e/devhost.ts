// Starts build/torvel-devhost on the simulated platform for the whole run,
// with a data folder of its own, and hands its URL to the tests through
// TORVEL_DEVHOST_URL. The returned function stops it by its pid.
import { spawn } from 'node:child_process';
import { accessSync, constants, createWriteStream, mkdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repository = resolve(here, '..', '..');
const kStartTimeoutMs = 15_000;
const kStopTimeoutMs = 5_000;

export default async function startDevHost(): Promise<() => Promise<void>> {
  const binary = process.env.TORVEL_DEVHOST_BIN ?? join(repository, 'build', 'torvel-devhost');
  try {
    accessSync(binary, constants.X_OK);
  } catch {
    throw new Error(`${binary} is missing; build it first with ./scripts/build.sh`);
  }

  const appdata = await mkdtemp(join(tmpdir(), 'torvel-e2e-'));
  const logFolder = resolve(here, '..', 'test-results', 'e2e');
  mkdirSync(logFolder, { recursive: true });
  const log = createWriteStream(join(logFolder, 'devhost.log'));

  const environment: NodeJS.ProcessEnv = { ...process.env, APPDATA: appdata, TORVEL_PLATFORM: 'sim' };
  // The suite never reaches a real chat service with a developer's own key.
  delete environment.GROQ_API_KEY;
  delete environment.TORVEL_GROQ_BASE_URL;

  const child = spawn(binary, [], { env: environment, stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderr.pipe(log);
  const exited = new Promise<number | null>((done) => child.once('exit', (code) => done(code)));

  const url = await new Promise<string>((done, fail) => {
    const timer = setTimeout(() => fail(new Error('the dev host printed no URL within 15 s')), kStartTimeoutMs);
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      clearTimeout(timer);
      if (/^http:\/\/127\.0\.0\.1:\d+\/\?token=\S+$/.test(line)) done(line);
      else fail(new Error(`unexpected first line from the dev host: ${line}`));
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`the dev host ended with code ${code} before listening (see test-results/e2e/devhost.log)`));
    });
  }).catch(async (error: unknown) => {
    child.kill('SIGKILL');
    await rm(appdata, { recursive: true, force: true });
    throw error;
  });
  process.env.TORVEL_DEVHOST_URL = url;

  return async () => {
    if (child.exitCode === null && child.pid !== undefined) {
      process.kill(child.pid, 'SIGTERM');
      const timer = setTimeout(() => child.pid !== undefined && process.kill(child.pid, 'SIGKILL'), kStopTimeoutMs);
      await exited;
      clearTimeout(timer);
    }
    log.end();
    await rm(appdata, { recursive: true, force: true });
  };
}
