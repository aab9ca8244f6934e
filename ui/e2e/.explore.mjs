import { chromium } from 'playwright-core';
const url = 'http://127.0.0.1:41999/?token=exploretoken1234567';
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 450, height: 350 } });
page.on('console', (m) => console.log('console', m.type(), m.text()));
await page.goto(url);
await page.waitForTimeout(2500);
console.log(await page.locator('body').ariaSnapshot());
await page.screenshot({ path: '/tmp/e2e-explore/idle.png' });
const surface = page.getByRole('button').first();
await surface.hover();
await page.waitForTimeout(800);
await page.screenshot({ path: '/tmp/e2e-explore/hover.png' });
await surface.click();
await page.waitForTimeout(1200);
console.log(await page.locator('body').ariaSnapshot());
await page.screenshot({ path: '/tmp/e2e-explore/expanded.png' });
for (const name of ['Media controls', 'Notifications', 'Settings', 'Productivity module', 'Prism AI assistant']) {
  await page.getByRole('tab', { name }).click();
  await page.waitForTimeout(700);
  console.log('=== TAB', name);
  console.log(await page.getByRole('tabpanel').ariaSnapshot());
  await page.screenshot({ path: `/tmp/e2e-explore/tab-${name.split(' ')[0]}.png` });
}
await browser.close();
