// What every journey does first: open the page on the dev host, wait for the
// pill to finish booting, expand it and pick a tab. Everything is found the way
// a screen reader user would find it, by role and accessible name.
import type { Locator, Page } from '@playwright/test';
import { expect, type DevHost } from './fixtures';

/** The collapsed pill: a button named after the brand, then the clock and what is live. */
export function collapsedPill(page: Page, brand = 'TORVEL'): Locator {
  return page.getByRole('button', { name: new RegExp(`^${brand}\\. ` ) });
}

/** The expanded pill: a modal dialog. */
export function expandedPill(page: Page, brand = 'TORVEL'): Locator {
  return page.getByRole('dialog', { name: `${brand} Vaskelin - Expanded` });
}

/** Loads the UI and waits until the boot sequence has settled on the idle pill. */
export async function openPill(page: Page, host: DevHost): Promise<Locator> {
  await page.goto(host.pageUrl);
  const pill = collapsedPill(page);
  await expect(pill).toBeVisible();
  // The boot sequence ends with the pill at its idle size and the window
  // sized for it; until then a click is not yet an expansion.
  await expect(page.locator('.pill-surface--dot')).toHaveCount(0);
  await expect.poll(() => box(pill).then((b) => Math.round(b.height))).toBe(36);
  return pill;
}

/** Opens the pill and selects a tab by its accessible name; answers the tab panel. */
export async function openTab(page: Page, host: DevHost | null, tabName: string | RegExp): Promise<Locator> {
  if (host) await openPill(page, host);
  if (!(await expandedPill(page).isVisible())) await collapsedPill(page).click();
  const tab = page.getByRole('tab', { name: tabName });
  await tab.click();
  await expect(tab).toHaveAttribute('aria-selected', 'true');
  return page.getByRole('tabpanel');
}

export async function box(locator: Locator): Promise<{ x: number; y: number; width: number; height: number }> {
  const found = await locator.boundingBox();
  if (!found) throw new Error('the element has no box on screen');
  return found;
}

/** The host's answer to a command, or the test fails with the host's error text. */
export async function hostValue<T>(host: DevHost, cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const answer = await host.invoke<T>(cmd, args);
  if ('err' in answer) throw new Error(`${cmd} failed: ${answer.err}`);
  return answer.ok;
}
