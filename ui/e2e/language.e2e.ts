import type { Locator, Page } from '@playwright/test';
import { turkishKeys, turkishText } from '../i18n/turkishTable';
import { expect, test } from './fixtures';
import { expandPill, openTab, useDefaultWorld } from './pill';

useDefaultWorld();

const tr = (english: string): string => turkishText(english) ?? english;

// English texts that have a Turkish row of their own; seeing one of them under
// Turkish means a view forgot to look it up.
const kEnglishOnly = [...turkishKeys()].filter((key) => turkishText(key) !== key);

/** The shown texts and accessible names inside the panel that are English table keys. */
function untranslated(panel: Locator): Promise<string[]> {
  return panel.evaluate((root, keys) => {
    const english = new Set(keys);
    const found: string[] = [];
    const check = (raw: string | null, where: string) => {
      const text = (raw ?? '').replace(/\s+/g, ' ').trim();
      if (english.has(text)) found.push(`${where}: ${text}`);
    };
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) check(node.nodeValue, 'text');
    for (const element of [root, ...Array.from(root.querySelectorAll('*'))]) {
      for (const attribute of ['aria-label', 'aria-valuetext', 'title', 'placeholder']) {
        if (element.hasAttribute(attribute)) check(element.getAttribute(attribute), attribute);
      }
    }
    return found;
  }, kEnglishOnly);
}

const kTabs = [
  ['Timer', 'Timer module'],
  ['Media', 'Media controls'],
  ['Notifs', 'Notifications'],
  ['Settings', 'Settings'],
  ['Focus', 'Productivity module'],
  ['Prism', 'Prism AI assistant'],
] as const;

async function expectTurkishEverywhere(page: Page): Promise<void> {
  const tabs = page.getByRole('tablist').getByRole('tab');
  await expect(tabs).toHaveText(kTabs.map(([label]) => tr(label)));
  for (const [, name] of kTabs) {
    const tab = page.getByRole('tab', { name: tr(name), exact: true });
    await tab.click();
    await expect(tab).toHaveAttribute('aria-selected', 'true');
    await expect.poll(() => untranslated(page.getByRole('dialog'))).toEqual([]);
  }
}

test('choosing Türkçe in the settings turns every tab Turkish at once and survives a reload', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  await expect(page.locator('html')).toHaveAttribute('lang', /^en/);
  // In English the probe below does see the table's keys.
  expect(await untranslated(page.getByRole('dialog'))).toContain('aria-label: Timer module');
  const language = panel.getByRole('radiogroup', { name: 'Language' });
  await language.getByRole('radio', { name: 'Türkçe' }).click();

  // The open settings tab changes in place, without a reload.
  await expect(page.locator('html')).toHaveAttribute('lang', 'tr-TR');
  await expect(panel.getByRole('radiogroup', { name: tr('Language') })).toBeVisible();
  await expect(page.getByRole('button', { name: tr('Collapse') })).toBeVisible();
  // Dates follow the Turkish locale too.
  const turkishDate = await page.evaluate(() =>
    new Intl.DateTimeFormat('tr-TR', { weekday: 'short', month: 'short', day: 'numeric' }).format(Date.now()),
  );
  await expect(page.getByRole('dialog').getByText(turkishDate, { exact: true })).toBeVisible();
  await expectTurkishEverywhere(page);

  await page.reload();
  await expect(page.locator('html')).toHaveAttribute('lang', 'tr-TR');
  const pill = page.getByRole('button', { name: /^TORVEL\. / });
  await expect(pill).toBeVisible();
  await expect(pill).toHaveAccessibleName(new RegExp(`${tr('Battery')} 76%\\.$`));
  await expandPill(page, 'TORVEL', page.getByRole('dialog', { name: tr('TORVEL Vaskelin - Expanded') }));
  await expectTurkishEverywhere(page);

  // Back to English the same way.
  await page.getByRole('tab', { name: tr('Settings'), exact: true }).click();
  await page.getByRole('radiogroup', { name: tr('Language') }).getByRole('radio', { name: 'English' }).click();
  await expect(page.getByRole('tablist').getByRole('tab')).toHaveText(kTabs.map(([label]) => label));
});
