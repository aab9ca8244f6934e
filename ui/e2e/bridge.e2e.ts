import type { Page } from '@playwright/test';
import { expect, test, type DevHost } from './fixtures';

const kPolicy =
  "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; script-src 'self'; connect-src 'self';";

// The served document, under its policy, but with the UI's own scripts held
// back: the exchange below is then the only traffic, whatever the UI would
// send on its own at start.
async function openQuietPage(page: Page, host: DevHost): Promise<void> {
  await page.route('**/*.js', (route) => route.abort());
  const response = await page.goto(host.pageUrl);
  expect(response?.headers()['content-security-policy']).toBe(kPolicy);
}

test.describe('the page and the dev host', () => {
  test('the embedded UI loads under its content security policy without errors', async ({ page, host }) => {
    const problems: string[] = [];
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => {
      // Failed loads are reported below with their address.
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
        problems.push(message.text());
      }
    });
    page.on('response', (answer) => {
      // The browser asks for a site icon on its own; the UI has none.
      if (answer.status() >= 400 && new URL(answer.url()).pathname !== '/favicon.ico') {
        problems.push(`${answer.status()} ${answer.url()}`);
      }
    });
    const response = await page.goto(host.pageUrl);
    expect(response?.status()).toBe(200);
    expect(response?.headers()['content-security-policy']).toBe(kPolicy);
    await expect(page.locator('#root')).not.toBeEmpty();
    expect(problems).toEqual([]);
  });

  test("the UI's own bridge client places the window when the pill starts", async ({ page, host }) => {
    await host.applyScenario({ window: { size: { width: 450, height: 350 }, position: null } });
    await page.goto(host.pageUrl);
    // The pill asks the host to size and centre the window as it boots; the
    // request travels through the page's own transport to the recording window.
    await expect.poll(async () => (await host.windowState()).position).toMatchObject({ y: 0 });
  });

  test('a command sent over the bridge socket runs in the host and is answered by id', async ({ page, host }) => {
    await host.applyScenario({ window: { monitor: { width: 1920, height: 1080, scale: 1.25 } } });
    await openQuietPage(page, host);

    const replies = await page.evaluate(async () => {
      const token = new URLSearchParams(location.search).get('token') ?? '';
      const socket = new WebSocket(`ws://${location.host}/bridge?token=${encodeURIComponent(token)}`);
      await new Promise((opened, failed) => {
        socket.onopen = opened;
        socket.onerror = () => failed(new Error('the bridge socket did not open'));
      });
      const answers = new Map<unknown, (reply: unknown) => void>();
      socket.onmessage = (message) => {
        const reply = JSON.parse(String(message.data));
        answers.get(reply.id)?.(reply);
      };
      const call = (id: unknown, cmd: string, args: Record<string, unknown>) =>
        new Promise((answered) => {
          answers.set(id, answered);
          socket.send(JSON.stringify({ id, cmd, args }));
        });
      const result = await Promise.all([
        call(1, 'resize_and_center', { width: 380, height: 440 }),
        call('two', 'get_scale_factor', {}),
        call(3, 'resize_window', { width: 0, height: 10 }),
        call(4, 'seek_nothing', {}),
        call(5, 'set_click_through', {}),
      ]);
      socket.close();
      return result;
    });

    expect(replies).toEqual([
      { id: 1, ok: null },
      { id: 'two', ok: 1.25 },
      { id: 3, err: 'Invalid dimensions' },
      { id: 4, err: 'Command seek_nothing not found' },
      {
        id: 5,
        err: 'invalid args `ignore` for command `set_click_through`: command set_click_through missing required key ignore',
      },
    ]);
    // The same table moved the same (recording) window: 1920 / 1.25 × 0.5 − 380 / 2 = 578.
    expect(await host.windowState()).toMatchObject({ size: { width: 380, height: 440 }, position: { x: 578, y: 0 } });
  });

  test('a host event pushed through the sim control reaches the page', async ({ page, host }) => {
    await openQuietPage(page, host);
    await page.evaluate(async () => {
      const token = new URLSearchParams(location.search).get('token') ?? '';
      const socket = new WebSocket(`ws://${location.host}/bridge?token=${encodeURIComponent(token)}`);
      const received: unknown[] = [];
      (window as unknown as { received: unknown[] }).received = received;
      socket.onmessage = (message) => received.push(JSON.parse(String(message.data)));
      await new Promise((opened) => (socket.onopen = opened));
    });

    const action = { id: 'start-focus', args: null, source: 'tray', timestamp: 1_700_000_000_000 };
    await host.emit('workflow-action', action);
    await host.emit('notification-changed');

    await expect
      .poll(() => page.evaluate(() => (window as unknown as { received: unknown[] }).received))
      .toEqual([
        { event: 'workflow-action', payload: action },
        { event: 'notification-changed', payload: null },
      ]);
  });

  test('the socket and the script endpoint refuse callers without the token', async ({ page, host, playwright }) => {
    await openQuietPage(page, host);
    const opened = await page.evaluate(
      () =>
        new Promise<boolean>((settled) => {
          const socket = new WebSocket(`ws://${location.host}/bridge`);
          socket.onopen = () => settled(true);
          socket.onerror = () => settled(false);
        }),
    );
    expect(opened).toBe(false);

    const anonymous = await playwright.request.newContext({ baseURL: host.origin });
    const refused = await anonymous.post('/invoke', { data: { cmd: 'get_scale_factor', args: {} } });
    expect(refused.status()).toBe(401);
    const foreign = await anonymous.post('/invoke', {
      data: { cmd: 'get_scale_factor', args: {} },
      headers: { Authorization: `Bearer ${host.token}`, Origin: 'http://example.com' },
    });
    expect(foreign.status()).toBe(403);
    await anonymous.dispose();
  });
});
