// The `host` fixture: the running dev host as the tests see it. It opens the
// page with the token, calls commands the way a script would (POST /invoke)
// and scripts the simulated world (POST /sim/...). Feature journeys use
// `host.control(name, body)` for their own sim endpoints.
import { test as base, expect, type APIRequestContext } from '@playwright/test';

export type HostAnswer<T = unknown> = { ok: T } | { err: string };

export class DevHost {
  constructor(
    readonly pageUrl: string,
    readonly token: string,
    private readonly m_api: APIRequestContext,
  ) {}

  get origin(): string {
    return new URL(this.pageUrl).origin;
  }

  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<HostAnswer<T>> {
    const response = await this.m_api.post('/invoke', { data: { cmd, args } });
    expect(response.status(), `POST /invoke ${cmd}`).toBe(200);
    return (await response.json()) as HostAnswer<T>;
  }

  async control<T = unknown>(name: string, body: unknown = {}): Promise<T> {
    const response = await this.m_api.post(`/sim/${name}`, { data: body });
    const answer = (await response.json()) as HostAnswer<T>;
    if (!response.ok() || 'err' in answer) {
      throw new Error(`POST /sim/${name} failed: ${'err' in answer ? answer.err : response.status()}`);
    }
    return answer.ok;
  }

  applyScenario(partial: Record<string, unknown>): Promise<null> {
    return this.control('scenario', partial);
  }

  emit(event: string, payload: unknown = null): Promise<null> {
    return this.control('emit', { event, payload });
  }

  windowState(): Promise<{
    size: { width: number; height: number };
    position: { x: number; y: number } | null;
    pass_through: boolean;
    monitor: { width: number; height: number; scale: number } | null;
  }> {
    return this.control('window');
  }
}

export const test = base.extend<{ host: DevHost }>({
  host: async ({ playwright }, use) => {
    const pageUrl = process.env.TORVEL_DEVHOST_URL;
    if (!pageUrl) throw new Error('TORVEL_DEVHOST_URL is not set; run the suite through e2e/playwright.config.ts');
    const url = new URL(pageUrl);
    const token = url.searchParams.get('token') ?? '';
    const api = await playwright.request.newContext({
      baseURL: url.origin,
      extraHTTPHeaders: { Authorization: `Bearer ${token}` },
    });
    await use(new DevHost(pageUrl, token, api));
    await api.dispose();
  },
});

export { expect };
