import { expect, test } from './fixtures';
import { hostValue, openTab, resetWorld } from './pill';

test.beforeEach(async ({ host }) => {
  await resetWorld(host);
  await host.applyScenario({
    audio: {
      devices: [
        {
          id: 'sim-speakers',
          name: 'Speakers',
          volume: 0.5,
          muted: false,
          sessions: [
            { process_id: 4242, display_name: 'Music', identifier: 'music-player', active: true, volume: 0.8, muted: false },
          ],
        },
        { id: 'sim-headset', name: 'Headset', volume: 0.3, muted: false, sessions: [] },
      ],
      default_console: 'sim-speakers',
      default_multimedia: 'sim-speakers',
    },
    brightness: { displays: [{ percent: 70, readable: true, writable: true }], monitors: [] },
  });
});

type Session = { process_id: number; volume: number; is_muted: boolean };

test('the volume slider and mute button change the master volume', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const volume = panel.getByRole('slider', { name: 'Volume level' });
  await expect(volume).toHaveValue('50');

  await volume.focus();
  for (let step = 0; step < 5; step += 1) await page.keyboard.press('ArrowRight');
  await expect(volume).toHaveValue('55');
  await expect.poll(() => hostValue<number>(host, 'get_system_volume')).toBe(55);
  await expect(page.getByText('Volume: 55%')).toBeAttached();

  await volume.fill('20');
  await expect.poll(() => hostValue<number>(host, 'get_system_volume')).toBe(20);

  await panel.getByRole('button', { name: 'Mute volume' }).click();
  await expect(panel.getByRole('button', { name: 'Unmute volume' })).toBeVisible();
  await expect(page.getByText('Muted', { exact: true })).toBeAttached();
  await panel.getByRole('button', { name: 'Unmute volume' }).click();
  await expect(panel.getByRole('button', { name: 'Mute volume' })).toBeVisible();
});

test('the output list shows every device with the default marked, and choosing one only closes it', async ({
  page,
  host,
}) => {
  const panel = await openTab(page, host, 'Settings');
  await panel.getByRole('button', { name: 'Expand output devices list' }).click();
  await expect(panel.getByRole('button', { name: 'Speakers currently default output' })).toBeVisible();
  await panel.getByRole('button', { name: 'Headset', exact: true }).click();
  await expect(panel.getByRole('button', { name: 'Expand output devices list' })).toBeVisible();
  await expect(panel.getByRole('button', { name: 'Headset', exact: true })).toHaveCount(0);
  expect(await hostValue<{ name: string } | null>(host, 'get_default_audio_device')).toMatchObject({ name: 'Speakers' });
});

test('the per-app mixer sets and mutes one application', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  await panel.getByRole('button', { name: 'Show per-app mixer' }).click();
  await expect(panel.getByText('App Volumes')).toBeVisible();
  const slider = panel.getByRole('slider', { name: 'Music Volume level' });
  await expect(slider).toHaveValue('80');

  await slider.fill('35');
  await expect
    .poll(async () => (await hostValue<Session[]>(host, 'list_audio_sessions')).find((s) => s.process_id === 4242)?.volume)
    .toBeCloseTo(0.35, 2);

  await panel.getByRole('button', { name: 'Mute Music' }).click();
  await expect(panel.getByRole('button', { name: 'Unmute Music' })).toBeVisible();
  expect((await hostValue<Session[]>(host, 'list_audio_sessions')).find((s) => s.process_id === 4242)?.is_muted).toBe(true);

  await panel.getByRole('button', { name: 'Hide per-app mixer' }).click();
  await expect(panel.getByText('App Volumes')).toHaveCount(0);
});

test('the brightness slider sets the display brightness', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const brightness = panel.getByRole('slider', { name: 'Brightness level' });
  await expect(brightness).toHaveValue('70');
  await brightness.fill('40');
  await expect.poll(() => hostValue<number>(host, 'get_system_brightness')).toBe(40);
  await brightness.focus();
  await page.keyboard.press('ArrowLeft');
  await expect.poll(() => hostValue<number>(host, 'get_system_brightness')).toBe(39);
});
