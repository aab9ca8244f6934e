import type { Page } from '@playwright/test';
import axe from 'axe-core';
import { expect, test } from './fixtures';
import { collapsedPill, openPill, restingSize, useDefaultWorld } from './pill';

// An automated accessibility scan of what a user meets: the idle pill, the
// hovered pill and the expanded panel on each tab, with live content in it.
useDefaultWorld();
test.beforeEach(async ({ host }) => {
  await host.applyScenario({
    media: {
      players: [
        {
          id: 'tunes',
          app_id: 'org.example.Tunes',
          status: 'playing',
          position_ms: 30_000,
          repeat: 'none',
          shuffle: false,
          tracks: [{ title: 'Weightless', artist: 'Ada', album: 'Floating', duration_ms: 200_000 }],
        },
      ],
      current: 'tunes',
    },
    notifications: {
      keep_taken_over: true,
      list: [
        { id: 7, app_name: 'Mail', aumid: 'org.example.Mail', title: 'Build finished', body: 'All green', age_ms: 120_000 },
      ],
    },
  });
});

type Finding = { id: string; impact: string; help: string; targets: string[] };

// Controls whose accessible name is, by design, a longer description than
// their short visible label (the tab "Notifs" is named "Notifications", a
// preset "Pomodoro 25m" is named "Start Pomodoro timer for 25 minutes", the
// hovered pill showing "15:45 1 76%" is named in whole sentences).
// Speech users cannot say the visible label to reach them; that is a known,
// reported gap, allowed here for exactly these controls and no others.
const kDescribedControls = [
  '.pill-surface',
  '#tab-notifications',
  '#tab-productivity',
  '.timer-preset',
  '.settings-panel__appearance-entry',
  '.media-panel__pause-others',
  '.notif-list__mode',
  '.notif-group__toggle',
  '.notif-item__main',
  '.notif-card__main',
];

function allowed(rule: string, target: string): boolean {
  return (
    rule === 'label-content-name-mismatch' &&
    kDescribedControls.some((selector) => target === selector || target.startsWith(`${selector}:`))
  );
}

async function seriousViolations(page: Page): Promise<Finding[]> {
  // Evaluated through the debugging protocol, so the page's script policy
  // does not stand in the way of the scanner.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axe.source);
  const violations = await page.evaluate(async () => {
    const scanner = (window as unknown as { axe: typeof axe }).axe;
    const result = await scanner.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .map((violation) => ({
        id: violation.id,
        impact: violation.impact ?? '',
        help: violation.help,
        targets: violation.nodes.map((node) => node.target.join(' ')),
      }));
  });
  return violations
    .map((violation) => ({ ...violation, targets: violation.targets.filter((target) => !allowed(violation.id, target)) }))
    .filter((violation) => violation.targets.length > 0);
}

/** Waits until nothing in the panel is still fading, so contrast is judged on what stays on screen. */
async function settled(page: Page): Promise<void> {
  await expect
    .poll(() =>
      page.evaluate(() =>
        Array.from(document.querySelectorAll<HTMLElement>('[role="tabpanel"], [role="region"]')).every(
          (element) => getComputedStyle(element).opacity === '1',
        ),
      ),
    )
    .toBe(true);
  await page.waitForTimeout(300);
}

test('the idle and hovered pill have no serious accessibility violations', async ({ page, host }) => {
  const pill = await openPill(page, host);
  expect(await seriousViolations(page)).toEqual([]);

  await pill.hover();
  await expect.poll(() => restingSize(pill)).toMatchObject({ height: 40 });
  expect(await seriousViolations(page)).toEqual([]);
});

test('every tab of the expanded panel has no serious accessibility violations', async ({ page, host }) => {
  const pill = await openPill(page, host);
  await pill.hover();
  await expect.poll(() => restingSize(pill)).toMatchObject({ height: 40 });
  await collapsedPill(page).click();

  const found: Record<string, Finding[]> = {};
  for (const name of [
    'Timer module',
    'Media controls',
    /^Notifications/,
    'Settings',
    'Productivity module',
    'Prism AI assistant',
  ]) {
    const tab = page.getByRole('tab', { name });
    await tab.click();
    await expect(tab).toHaveAttribute('aria-selected', 'true');
    await settled(page);
    found[String(name)] = await seriousViolations(page);
  }
  expect(found).toEqual({
    'Timer module': [],
    'Media controls': [],
    '/^Notifications/': [],
    Settings: [],
    'Productivity module': [],
    'Prism AI assistant': [],
  });
});
