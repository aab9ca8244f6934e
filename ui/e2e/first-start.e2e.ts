import { expect, test } from './fixtures';
import { openPill, restingSize, useDefaultWorld } from './pill';

useDefaultWorld();

test('first start boots into the idle pill with the clock and battery at the top centre', async ({ page, host }) => {
  // As the window shell leaves it before the UI has placed it.
  await host.applyScenario({ window: { size: { width: 450, height: 350 }, position: null, pass_through: true } });

  const pill = await openPill(page, host);

  // Brand, the clock as shown in the pill, and the battery, sentence by sentence.
  await expect(pill).toHaveAttribute('aria-expanded', 'false');
  await expect(pill).toHaveAccessibleName(/^TORVEL\. \d{2}:\d{2}( [AP]M)?\. Battery 76%\.$/);
  const name = (await pill.getAttribute('aria-label')) ?? '';
  const clock = name.split('. ')[1];
  await expect(pill).toContainText(clock);

  // The idle pill with a battery is 148 px wide; the window holds it with
  // 60 px to spare, sits centred at the top edge and takes pointer input.
  await expect.poll(() => restingSize(pill)).toEqual({ width: 148, height: 36 });
  await expect
    .poll(() => host.windowState())
    .toMatchObject({ size: { width: 208, height: 36 }, position: { x: 856, y: 0 }, pass_through: false });
});

test('a desktop without a battery shows only the clock in a 180 px window', async ({ page, host }) => {
  await host.applyScenario({ power: { has_battery: false } });
  const pill = await openPill(page, host);
  await expect(pill).toHaveAccessibleName(/^TORVEL\. \d{2}:\d{2}( [AP]M)?\.$/);
  await expect(page.getByRole('img', { name: /^Battery/ })).toHaveCount(0);
  await expect.poll(() => host.windowState()).toMatchObject({ size: { width: 180, height: 36 } });
});
