import { expect, test } from './fixtures';
import { box, hostValue, openPill, useDefaultWorld } from './pill';

useDefaultWorld();

const kFullScreenVideo = { shell: false, width: 1920, height: 1080, caption: 'hidden' };

test('the pill slides out of sight while a full-screen application has focus and comes back after', async ({
  page,
  host,
}) => {
  const pill = await openPill(page, host);
  expect(Math.round((await box(pill)).y)).toBe(0);
  const windowBefore = await host.windowState();

  await host.applyScenario({ window: { foreground: kFullScreenVideo } });
  expect(await hostValue<boolean>(host, 'is_foreground_fullscreen')).toBe(true);
  // The watch asks once a second; the slide is a spring to 280 px up.
  await expect.poll(async () => Math.round((await box(pill)).y), { timeout: 4000 }).toBe(-280);
  // The window itself stays where it was, the same size.
  expect(await host.windowState()).toEqual(windowBefore);

  // A desktop shell window covering the screen is not a full-screen application.
  await host.applyScenario({ window: { foreground: { ...kFullScreenVideo, shell: true } } });
  await expect.poll(async () => Math.round((await box(pill)).y), { timeout: 4000 }).toBe(0);

  await host.applyScenario({ window: { foreground: kFullScreenVideo } });
  await expect.poll(async () => Math.round((await box(pill)).y), { timeout: 4000 }).toBe(-280);
  await host.applyScenario({ window: { foreground: null } });
  await expect.poll(async () => Math.round((await box(pill)).y), { timeout: 4000 }).toBe(0);
});
