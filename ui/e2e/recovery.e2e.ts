import type { Page } from '@playwright/test';
import { expect, test } from './fixtures';
import { collapsedPill, openTab, settledPill, useDefaultWorld } from './pill';

useDefaultWorld();

// The fault: the web view's date formatting fails for any time in the year
// 2099, so the agenda cannot draw an event placed there. It is injected into
// the page by the test; the product has no hook for it.
async function breakDateFormattingIn2099(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const prototype = Intl.DateTimeFormat.prototype;
    const original = Object.getOwnPropertyDescriptor(prototype, 'format')!;
    Object.defineProperty(prototype, 'format', {
      configurable: true,
      get(this: Intl.DateTimeFormat) {
        const format = original.get!.call(this) as (value?: number | Date) => string;
        return (value?: number | Date) => {
          if (value !== undefined && new Date(value).getFullYear() === 2099) {
            throw new Error('date formatting failed');
          }
          return format(value);
        };
      },
    });
  });
}

async function addFarFutureEvent(page: Page): Promise<void> {
  await settledPill(page);
  const panel = await openTab(page, null, 'Productivity module');
  await panel.getByRole('group', { name: 'Productivity' }).getByRole('button', { name: 'Agenda' }).click();
  await panel.getByRole('textbox', { name: 'Event title...' }).fill('Far future');
  await panel.getByLabel('Start time').fill('2099-01-01T09:00');
  await panel.getByLabel('End').fill('2099-01-01T10:00');
  await panel.getByRole('button', { name: 'Add event' }).click();
}

type Crash = { severity: string; action: string; component: string; stackTrace?: string };

function crashHistory(page: Page): Promise<Crash[]> {
  return page.evaluate(() => JSON.parse(localStorage.getItem('torvel_crash_history') ?? '[]'));
}

test('a view that fails to draw shows the recovery screen, and the document reloads itself', async ({ page, host }) => {
  await breakDateFormattingIn2099(page);
  await page.goto(host.pageUrl);
  await addFarFutureEvent(page);

  await expect(page.getByRole('heading', { name: 'TORVEL recovered from an error' })).toBeVisible();
  await expect(
    page.getByText('Something crashed in the UI. Try again, or reload if controls stop responding.'),
  ).toBeVisible();
  await expect(page.getByRole('button', { name: 'Try again' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Reload' })).toBeVisible();
  const [crash] = await crashHistory(page);
  expect(crash).toMatchObject({ severity: 'critical', action: expect.stringMatching(/^render(_with_stack)?$/) });
  expect(crash.stackTrace).toContain('date formatting failed');

  // About 3.5 s later the document loads again and the pill is back.
  await page.waitForEvent('load', { timeout: 6000 });
  await expect(collapsedPill(page)).toBeVisible();
  await expect(page.getByRole('heading', { name: 'TORVEL recovered from an error' })).toHaveCount(0);
  expect(await crashHistory(page)).toHaveLength(1);
});

test('"Try again" brings the pill back at once; the scheduled reload still follows', async ({ page, host }) => {
  await breakDateFormattingIn2099(page);
  await page.goto(host.pageUrl);
  await addFarFutureEvent(page);
  await page.getByRole('button', { name: 'Try again' }).click();
  await expect(collapsedPill(page)).toBeVisible();
  await page.waitForEvent('load', { timeout: 6000 });
  await expect(collapsedPill(page)).toBeVisible();
});

test('"Reload" on the recovery screen starts the UI afresh', async ({ page, host }) => {
  await breakDateFormattingIn2099(page);
  await page.goto(host.pageUrl);
  await addFarFutureEvent(page);
  const reloaded = page.waitForEvent('load', { timeout: 2000 });
  await page.getByRole('button', { name: 'Reload' }).click();
  await reloaded;
  await expect(collapsedPill(page)).toBeVisible();
});
