import { expect, test } from './fixtures';
import { announcements, collapsedPill, expandedPill, openPill, recordAnnouncements, restingSize, useDefaultWorld } from './pill';

useDefaultWorld();

const kTabNames = [
  'Timer module',
  'Media controls',
  'Notifications',
  'Settings',
  'Productivity module',
  'Prism AI assistant',
];

test('hovering grows the pill inside the same window and shows the battery level', async ({ page, host }) => {
  const pill = await openPill(page, host);
  await expect(page.getByText('76%')).toHaveCount(0);

  await pill.hover();
  // Idle with a battery is 148 px wide, hovering 200 px; the window already
  // had room for it and keeps its size.
  await expect.poll(() => restingSize(pill)).toEqual({ width: 200, height: 40 });
  await expect(pill.getByText('76%')).toBeVisible();
  expect((await host.windowState()).size).toEqual({ width: 208, height: 36 });

  await page.mouse.move(5, 300);
  await expect.poll(() => restingSize(pill)).toEqual({ width: 148, height: 36 });
});

test('a click expands the pill into the tabbed panel and Escape collapses it', async ({ page, host }) => {
  const pill = await openPill(page, host);
  // A click on the idle pill does nothing; the pointer has to rest on it first.
  await pill.click();
  await expect(expandedPill(page)).toHaveCount(0);
  await pill.hover();
  await expect(pill.getByText('76%')).toBeVisible();
  await pill.click();

  const panel = expandedPill(page);
  await expect(panel).toBeVisible();
  await expect(panel).toHaveAttribute('aria-expanded', 'true');
  await expect(page.getByRole('region', { name: 'TORVEL expanded content' })).toBeVisible();
  const tabs = page.getByRole('tablist', { name: 'TORVEL modules' }).getByRole('tab');
  await expect(tabs).toHaveText(['Timer', 'Media', 'Notifs', 'Settings', 'Focus', 'Prism']);
  for (const [index, name] of kTabNames.entries()) await expect(tabs.nth(index)).toHaveAccessibleName(name);
  await expect(page.getByRole('tab', { name: 'Timer module' })).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByRole('tabpanel')).toHaveAttribute('aria-labelledby', 'tab-timer');
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 440, height: 440 }, position: { x: 740, y: 0 } });
  // Focus moves into the panel and stays there, even going backwards from its first control.
  const focusInside = () => panel.evaluate((element) => element.contains(document.activeElement));
  await expect.poll(focusInside).toBe(true);
  await page.keyboard.press('Shift+Tab');
  expect(await focusInside()).toBe(true);

  // The header's settings button jumps to the settings tab.
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await expect(page.getByRole('tab', { name: 'Settings' })).toHaveAttribute('aria-selected', 'true');

  await page.keyboard.press('Escape');
  await expect(panel).toHaveCount(0);
  await expect(collapsedPill(page)).toHaveAttribute('aria-expanded', 'false');
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 208, height: 36 } });
});

test('the keyboard alone opens the pill, walks the tabs and closes it', async ({ page, host }) => {
  const pill = await openPill(page, host);
  await recordAnnouncements(page);
  await pill.focus();
  await page.keyboard.press('Enter');
  await expect(expandedPill(page)).toBeVisible();

  await page.keyboard.press('ArrowLeft');
  await expect(page.getByRole('tab', { name: 'Prism AI assistant' })).toHaveAttribute('aria-selected', 'true');
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('tab', { name: 'Media controls' })).toHaveAttribute('aria-selected', 'true');
  // Tab changes are spoken; the first display of the panel is not.
  await expect.poll(() => announcements(page)).toContain('Switched to Media tab');

  await page.keyboard.press('Control+Shift+Space');
  await expect(expandedPill(page)).toHaveCount(0);
  // Focus goes back to the pill it came from, and the shortcut opens it again from there.
  await expect(collapsedPill(page)).toBeFocused();
  await page.keyboard.press('Control+Shift+Space');
  await expect(expandedPill(page)).toBeVisible();
  // The tab chosen before collapsing is still chosen.
  await expect(page.getByRole('tab', { name: 'Media controls' })).toHaveAttribute('aria-selected', 'true');

  await page.getByRole('button', { name: 'Collapse' }).click();
  await expect(collapsedPill(page)).toBeVisible();
});
