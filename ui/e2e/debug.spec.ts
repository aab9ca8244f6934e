import { test } from './fixtures';
import { openPill, openTab, resetWorld } from './pill';
test('debug', async ({ page, host }) => {
  await resetWorld(host);
  await page.clock.install();
  await openPill(page, host);
  const panel = await openTab(page, null, 'Timer module');
  await panel.getByRole('button', { name: 'Start Quick Focus timer for 15 minutes' }).click();
  await page.waitForTimeout(500);
  const probe = () => page.evaluate(() => {
    const r = document.querySelector('[aria-label="TORVEL expanded content"]') as HTMLElement | null;
    return { now: Date.now(), perf: performance.now(), region: r ? getComputedStyle(r).opacity : 'gone' };
  });
  console.log('before', await probe());
  await page.clock.fastForward('00:10');
  console.log('after ff', await probe());
  await page.keyboard.press('Escape');
  for (let i = 0; i < 5; i++) { await page.waitForTimeout(300); console.log(i, await probe()); }
});
