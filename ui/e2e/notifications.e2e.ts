import { expect, test } from './fixtures';
import {
  announcements,
  collapsedPill,
  expandPill,
  expandedPill,
  hostValue,
  openPill,
  openTab,
  recordAnnouncements,
  useDefaultWorld,
} from './pill';

useDefaultWorld();
test.beforeEach(async ({ host }) => {
  // Left in the centre after it is reported, so it stays in the live list;
  // the chat application is one the desktop can open.
  await host.applyScenario({
    notifications: { keep_taken_over: true },
    launcher: { apps: ['org.example.Chat'], shell_apps: [], uris_open: true },
  });
});

type Info = { id: number; app_name: string; title: string };

function arrive(host: { applyScenario(s: Record<string, unknown>): Promise<null> }, title: string, body: string) {
  return host.applyScenario({
    notifications: { add: [{ app_name: 'Chat', aumid: 'org.example.Chat', title, body }] },
  });
}

test('a new notification pops up under the pill, settles into the badge and can be dismissed from the tab', async ({
  page,
  host,
}) => {
  const pill = await openPill(page, host);
  await recordAnnouncements(page);
  await arrive(host, 'Ada', 'Lunch at noon?');

  const card = page.getByRole('button', { name: 'Chat: Ada' });
  await expect(card).toBeVisible();
  await expect(card).toContainText('Lunch at noon?');
  await expect.poll(() => announcements(page)).toContain('1 new notification');
  // The window grows for the card hanging under the pill.
  await expect.poll(async () => (await host.windowState()).size.width).toBeGreaterThanOrEqual(420);

  // After its moment in the card it merges into the badge.
  await expect(card).toHaveCount(0, { timeout: 6000 });
  await expect(pill).toHaveAccessibleName(/ 1 notifications\. /);

  await expandPill(page);
  await expect(page.getByRole('tab', { name: 'Notifications (1)' })).toBeVisible();
  const panel = await openTab(page, null, 'Notifications (1)');
  await expect(panel.getByText('Recent Notifications')).toBeVisible();
  await expect(panel.getByRole('button', { name: 'Chat: Ada' })).toBeVisible();

  await panel.getByRole('button', { name: 'Dismiss notification' }).click();
  await expect(panel.getByText('All caught up!')).toBeVisible();
  await expect.poll(() => hostValue<Info[]>(host, 'get_notifications')).toEqual([]);
  await expect(page.getByRole('tab', { name: 'Notifications', exact: true })).toBeVisible();

  // The history keeps what was dismissed.
  await panel.getByRole('button', { name: 'Show notification history' }).click();
  await expect(panel.getByText('Notification History')).toBeVisible();
  await expect(panel.getByRole('button', { name: 'Chat: Ada' })).toBeVisible();
});

test('opening a notification from the tab starts its application, removes it and collapses the pill', async ({
  page,
  host,
}) => {
  await openPill(page, host);
  await arrive(host, 'Build finished', 'All green');
  await arrive(host, 'Bea', 'See you at five');

  const panel = await openTab(page, null, 'Notifications (2)');
  await panel.getByRole('button', { name: 'Chat: Bea' }).click();

  await expect(expandedPill(page)).toHaveCount(0);
  await expect(collapsedPill(page)).toHaveAccessibleName(/ 1 notifications\. /);
  await expect
    .poll(async () => (await hostValue<Info[]>(host, 'get_notifications')).map((info) => info.title))
    .toEqual(['Build finished']);
});

test('closing the incoming card early leaves the notification waiting in the badge', async ({ page, host }) => {
  const pill = await openPill(page, host);
  await arrive(host, 'Cem', 'Quick question');
  const card = page.getByRole('button', { name: 'Chat: Cem' });
  await expect(card).toBeVisible();
  await page.getByRole('button', { name: 'Dismiss notification' }).click();
  await expect(card).toHaveCount(0);
  await expect(pill).toHaveAccessibleName(/ 1 notifications\. /);
  expect((await hostValue<Info[]>(host, 'get_notifications')).map((info) => info.title)).toEqual(['Cem']);
});
