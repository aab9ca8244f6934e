import { expect, test } from './fixtures';
import {
  allowTimeTravel,
  animationEventsHeard,
  collapsedPill,
  countAnimationEvents,
  hostValue,
  openTab,
  shadowAnimationTimes,
  travelForward,
  useDefaultWorld,
} from './pill';

useDefaultWorld();
test.beforeEach(async ({ host }) => {
  await host.invoke('save_prism_api_key', { apiKey: '' });
});
test.afterEach(async ({ host }) => {
  await host.invoke('save_prism_api_key', { apiKey: '' });
});

const kFocusReply = {
  reply: 'Starting a one-minute focus timer and turning the volume down.',
  actions: [
    { type: 'start_timer', args: { minutes: 1, confidence: 0.9 } },
    { type: 'set_volume', args: { level: 30, confidence: 0.9 } },
  ],
};

test('a user adds a key, chats with Prism and lets it run actions', async ({ page, host }) => {
  await allowTimeTravel(page);
  const prism = await openTab(page, host, 'Prism AI assistant');

  // Without a key Prism points to the settings, where the key is saved.
  await expect(prism.getByText('Add a Groq API key in Settings to enable Prism.')).toBeVisible();
  await prism.getByRole('button', { name: 'Open settings' }).click();
  await expect(page.getByRole('tab', { name: 'Settings' })).toHaveAttribute('aria-selected', 'true');
  const settings = page.getByRole('tabpanel');
  await expect(settings.getByText('API key needed')).toBeVisible();
  await settings.getByRole('textbox', { name: 'Groq API key' }).fill('gsk_e2e_journey_key_0123456789');
  await settings.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(settings.getByText('API key saved securely')).toBeVisible();
  await expect(settings.getByText('Connected')).toBeVisible();
  expect(await hostValue<boolean>(host, 'has_prism_api_key')).toBe(true);

  await page.getByRole('tab', { name: 'Prism AI assistant' }).click();
  await expect(prism.getByText('Add a Groq API key in Settings to enable Prism.')).toHaveCount(0);

  // Chat only: the scripted service has nothing queued and echoes.
  const question = prism.getByRole('textbox', { name: 'Ask Prism...' });
  await question.fill('hello there');
  await question.press('Enter');
  const log = prism.getByRole('log');
  await expect(log.getByText('hello there', { exact: true })).toBeVisible();
  await expect(log.getByText('Sim reply to: hello there')).toBeVisible();

  // Actions on: the reply's proposals run at once.
  await host.applyScenario({ http: { chat_replies: [{ content: JSON.stringify(kFocusReply) }] } });
  await prism.getByRole('button', { name: 'Actions: Off' }).click();
  await expect(prism.getByRole('button', { name: 'Actions: On' })).toHaveAttribute('aria-pressed', 'true');
  await expect(prism.getByText('auto-runs actions')).toBeVisible();
  await question.fill('start a focus timer and lower the volume');
  await prism.getByRole('button', { name: 'Send' }).click();
  await expect(log.getByText(kFocusReply.reply)).toBeVisible();
  await expect.poll(async () => (await hostValue<{ level: number }>(host, 'get_system_volume')).level).toBe(30);

  const timer = await openTab(page, null, 'Timer module');
  await expect(timer.getByText('Prism 1m')).toBeVisible();
  await expect(timer.getByText(/^0[01]:\d{2}$/)).toBeVisible();
  await page.keyboard.press('Escape');
  await travelForward(page, 60_000);
  await expect(collapsedPill(page)).toHaveAccessibleName(/ Timer finished\. /);

  // The chat survives a reload.
  await page.reload();
  const again = await openTab(page, null, 'Prism AI assistant');
  await expect(again.getByRole('log').getByText(kFocusReply.reply)).toBeVisible();
  await again.getByRole('button', { name: 'Clear', exact: true }).click();
  await expect(again.getByText('Ask Prism about timer, media, notifications, or settings.')).toBeVisible();
});

test('a failing chat service shows its error in the chat', async ({ page, host }) => {
  await host.invoke('save_prism_api_key', { apiKey: 'gsk_e2e_journey_key_0123456789' });
  await host.applyScenario({
    http: { chat_replies: [{ status: 429, body: '{"error":{"message":"Rate limit reached"}}' }] },
  });
  const prism = await openTab(page, host, 'Prism AI assistant');
  const question = prism.getByRole('textbox', { name: 'Ask Prism...' });
  await question.fill('what is going on?');
  await question.press('Enter');
  await expect(prism.getByRole('alert')).toContainText('Groq API error (429)');
  await expect(prism.getByRole('button', { name: 'Send' })).toBeDisabled();
});

test('while Prism thinks its dot pulses, and the page hears none of its turns', async ({ page, host }) => {
  await host.invoke('save_prism_api_key', { apiKey: 'gsk_e2e_journey_key_0123456789' });
  await host.applyScenario({ http: { chat_replies: [{ content: 'Thought it over.', delay_ms: 6000 }] } });
  const prism = await openTab(page, host, 'Prism AI assistant');
  await countAnimationEvents(page);
  const question = prism.getByRole('textbox', { name: 'Ask Prism...' });
  await question.fill('take your time');
  await question.press('Enter');
  await expect(prism.getByRole('status')).toHaveText('Prism is thinking...');

  // One turn takes 1.1 s: past 2.3 s the page has had two chances to hear one.
  const dot = () => shadowAnimationTimes(page, '.prism-thinking__dot');
  await expect.poll(async () => (await dot()).length).toBe(1);
  await expect.poll(async () => Math.min(...(await dot())), { timeout: 5000 }).toBeGreaterThan(2300);
  expect(await animationEventsHeard(page)).toBe(0);
  await expect(prism.getByRole('log').getByText('Thought it over.')).toBeVisible({ timeout: 10_000 });
});
