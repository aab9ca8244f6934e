import type { Page } from '@playwright/test';
import { expect, test, type DevHost } from './fixtures';
import { box, collapsedPill, expandPill, expandedPill, hostValue, openPill, openTab, useDefaultWorld } from './pill';

type Settings = Record<string, Record<string, unknown>>;

// These journeys change the settings file the host keeps for the whole run;
// each puts the file back as it found it.
let saved: Settings;
useDefaultWorld();
test.beforeEach(async ({ host }) => {
  saved = await hostValue<Settings>(host, 'load_settings');
});
test.afterEach(async ({ host }) => {
  await hostValue(host, 'save_settings', { settings: saved });
});

async function settingsFile(host: DevHost): Promise<Settings> {
  return hostValue<Settings>(host, 'load_settings');
}

async function surfaceRadius(page: Page, corner: 'Top' | 'Bottom', brand = 'TORVEL'): Promise<number> {
  return collapsedPill(page, brand)
    .or(expandedPill(page, brand))
    .evaluate((element, which) => parseFloat(getComputedStyle(element)[`border${which}LeftRadius` as 'borderTopLeftRadius']), corner);
}

test('appearance edits preview at once, Back discards them and Save keeps them', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  await expect(panel.getByRole('button', { name: 'Open appearance settings' })).toContainText('Island · Red · 94%');

  await panel.getByRole('button', { name: 'Open appearance settings' }).click();
  await panel.getByRole('button', { name: 'Green accent color' }).click();
  await panel.getByRole('button', { name: 'Switch pill style to Notch' }).click();
  await expect.poll(() => surfaceRadius(page, 'Top')).toBe(0);
  await panel.getByRole('button', { name: 'Back to settings' }).click();
  await expect(panel.getByRole('button', { name: 'Open appearance settings' })).toContainText('Island · Red · 94%');
  await expect.poll(() => surfaceRadius(page, 'Top')).toBeGreaterThan(20);

  await panel.getByRole('button', { name: 'Open appearance settings' }).click();
  await panel.getByRole('button', { name: 'Blue accent color' }).click();
  await panel.getByRole('button', { name: 'Switch pill style to Notch' }).click();
  await panel.getByRole('textbox', { name: 'Brand name' }).fill('Nova');
  await panel.getByRole('button', { name: 'Save appearance settings' }).click();
  await expect(panel.getByRole('button', { name: 'Open appearance settings' })).toContainText('Notch · Blue · 94%');
  await expect(expandedPill(page, 'Nova')).toBeVisible();
  await expect
    .poll(async () => (await settingsFile(host)).appearance)
    .toMatchObject({ mode: 'notch', accent_color: '#3B82F6', brand_name: 'Nova' });

  // The saved look is what the next start shows: square top corners in every state.
  await page.reload();
  const pill = collapsedPill(page, 'Nova');
  await expect(pill).toBeVisible();
  await expect.poll(() => surfaceRadius(page, 'Top', 'Nova')).toBe(0);
  await expect.poll(() => surfaceRadius(page, 'Bottom', 'Nova')).toBe(18);
});

test('the layout hides and restores tabs and idle indicators', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const tabs = page.getByRole('tablist', { name: 'TORVEL modules' }).getByRole('tab');
  await panel.getByRole('button', { name: 'Hide Media tab' }).click();
  await panel.getByRole('button', { name: 'Hide Prism AI tab' }).click();
  await expect(tabs).toHaveText(['Timer', 'Notifs', 'Settings', 'Focus']);
  await expect(panel.getByRole('button', { name: 'Show Media tab' })).toHaveAttribute('aria-pressed', 'false');
  await expect
    .poll(async () => (await settingsFile(host)).layout)
    .toMatchObject({ visible_tabs: { media: false, prism: false, timer: true } });

  await panel.getByRole('button', { name: 'Hide Battery idle indicator' }).click();
  await page.keyboard.press('Escape');
  await expect(collapsedPill(page)).toBeVisible();
  await expect(page.getByRole('img', { name: /^Battery/ })).toHaveCount(0);
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 180, height: 36 } });

  await expandPill(page);
  await panel.getByRole('button', { name: 'Reset layout' }).click();
  await expect(tabs).toHaveText(['Timer', 'Media', 'Notifs', 'Settings', 'Focus', 'Prism']);
});

test('minimising to the marker shrinks the idle pill, and hovering brings the pill back', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const behaviour = panel.getByRole('radiogroup', { name: 'Panel behavior' });
  await behaviour.getByRole('radio', { name: 'Minimize to TORVEL marker' }).click();
  await expect(behaviour.getByRole('radio', { name: 'Minimize to TORVEL marker' })).toHaveAttribute('aria-checked', 'true');
  await expect.poll(async () => (await settingsFile(host)).behavior).toMatchObject({ visibility_mode: 'hidden' });

  await page.keyboard.press('Escape');
  await page.mouse.move(5, 300);
  const marker = page.getByRole('button', { name: 'TORVEL, click to open' });
  await expect(marker).toBeVisible();
  await expect.poll(async () => Math.round((await box(marker)).width)).toBe(64);
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 124, height: 24 } });

  await marker.hover();
  await expect(collapsedPill(page)).toBeVisible();
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 260, height: 40 } });
});

test('"Keep panel open" keeps the panel through a click outside until it is collapsed', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  await panel
    .getByRole('radiogroup', { name: 'Panel behavior' })
    .getByRole('radio', { name: 'Keep panel open' })
    .click();
  await page.mouse.move(445, 345);
  await page.mouse.click(445, 345);
  await page.waitForTimeout(600);
  await expect(expandedPill(page)).toBeVisible();
  await page.getByRole('button', { name: 'Collapse' }).click();
  await expect(collapsedPill(page)).toBeVisible();
});

test('the clock follows the time format, seconds and date choices', async ({ page, host }) => {
  await openPill(page, host);
  await expect(collapsedPill(page)).toHaveAccessibleName(/^TORVEL\. \d{2}:\d{2}\. /);
  const panel = await openTab(page, null, 'Settings');
  const clock = page.getByRole('timer', { name: 'Current time' });
  await expect(clock).toHaveText(/^\d{2}:\d{2}:\d{2}$/);

  await panel.getByRole('radiogroup', { name: 'Time format' }).getByRole('radio', { name: '12-hour' }).click();
  await expect(clock).toHaveText(/^\d{2}:\d{2}:\d{2}\s?[AP]M$/);
  await panel.getByRole('button', { name: 'Show seconds: enabled' }).click();
  await expect(clock).toHaveText(/^\d{2}:\d{2}\s?[AP]M$/);
  await panel.getByRole('button', { name: 'Show clock in expanded panel: enabled' }).click();
  await expect(clock).toHaveCount(0);
  await expect
    .poll(async () => (await settingsFile(host)).clock)
    .toEqual({ use_24_hour: false, show_seconds: false, show_date: true, show_expanded_clock: false });

  await page.keyboard.press('Escape');
  await expect(collapsedPill(page)).toHaveAccessibleName(/^TORVEL\. \d{2}:\d{2}\s?[AP]M\. /);
});
