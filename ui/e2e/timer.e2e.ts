import { expect, test } from './fixtures';
import {
  allowTimeTravel,
  animationEventsHeard,
  announcements,
  collapsedPill,
  countAnimationEvents,
  expandPill,
  openPill,
  openTab,
  recordAnnouncements,
  shadowAnimationTimes,
  travelForward,
  useDefaultWorld,
} from './pill';

useDefaultWorld();

test('a focus timer runs, pauses, resumes, finishes with an alert and counts in the statistics', async ({ page, host }) => {
  // The countdown follows the wall clock; the page's clock is moved forward
  // instead of waiting out the quarter of an hour.
  await allowTimeTravel(page);
  await openPill(page, host);
  const panel = await openTab(page, null, 'Timer module');
  await recordAnnouncements(page);

  await panel.getByRole('button', { name: 'Start Quick Focus timer for 15 minutes' }).click();
  await expect(panel.getByRole('progressbar', { name: 'Quick Focus' })).toBeVisible();
  await expect(panel.getByText(/^1[45]:\d{2}$/)).toBeVisible();
  await expect.poll(() => announcements(page)).toContain('Timer started: Quick Focus');

  await panel.getByRole('button', { name: 'Pause timer' }).click();
  const frozen = await panel.getByText(/^1[45]:\d{2}$/).textContent();
  await travelForward(page, 10_000);
  await page.waitForTimeout(1100);
  await expect(panel.getByText(/^1[45]:\d{2}$/)).toHaveText(frozen!);
  await panel.getByRole('button', { name: 'Resume timer' }).click();
  await expect(panel.getByRole('button', { name: 'Pause timer' })).toBeVisible();

  // Collapsed, the pill shows the remaining time instead of the clock.
  await page.keyboard.press('Escape');
  await expect(page.getByRole('region', { name: 'TORVEL expanded content' })).toHaveCount(0);
  const pill = collapsedPill(page);
  await expect(pill).toHaveAccessibleName(/ Timer 1[45]:\d{2} remaining\. /);
  await expect(pill.getByText(/^1[45]:\d{2}$/)).toBeVisible();

  await travelForward(page, 15 * 60_000);
  await expect(pill).toHaveAccessibleName(/ Timer finished\. /);
  await expect(pill.getByText('Done!')).toBeVisible();

  // "Done!" pulses, and then the tab's bell rings, without end; the page hears none of their turns.
  await countAnimationEvents(page);
  const done = () => shadowAnimationTimes(page, '.timer-compact--done');
  await expect.poll(async () => (await done()).length).toBe(1);
  await expect.poll(async () => Math.min(...(await done())), { timeout: 8000 }).toBeGreaterThan(2100);

  await expandPill(page);
  await expect(panel.getByText("Time's up!")).toBeVisible();
  const ring = () => shadowAnimationTimes(page, '.timer-alert__ring');
  await expect.poll(async () => (await ring()).length).toBe(1);
  await expect.poll(async () => Math.min(...(await ring())), { timeout: 8000 }).toBeGreaterThan(3100);
  expect(await animationEventsHeard(page)).toBe(0);
  await panel.getByRole('button', { name: 'Dismiss timer alert' }).click();
  await expect(panel.getByRole('group', { name: 'Timer presets' })).toBeVisible();
  await expect(panel.getByText(/Completed:\s*1\s*sessions/)).toBeVisible();
  await expect(panel.getByText(/Focus time:\s*0h 15m/)).toBeVisible();
});

test('stopping a countdown returns to the presets without crediting it', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Timer module');
  await recordAnnouncements(page);
  await panel.getByRole('button', { name: 'Start Pomodoro timer for 25 minutes' }).click();
  await expect(panel.getByText(/^2[45]:\d{2}$/)).toBeVisible();
  await panel.getByRole('button', { name: 'Stop timer' }).click();
  await expect(panel.getByRole('group', { name: 'Timer presets' })).toBeVisible();
  await expect(panel.getByText(/Completed:\s*0\s*sessions/)).toBeVisible();
  await expect.poll(() => announcements(page)).toContain('Timer stopped');
  await page.keyboard.press('Escape');
  await expect(collapsedPill(page)).not.toHaveAccessibleName(/Timer/);
});
