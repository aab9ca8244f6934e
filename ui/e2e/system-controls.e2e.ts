import type { Locator, Page } from '@playwright/test';
import { expect, test } from './fixtures';
import { announcements, box, hostValue, openTab, recordAnnouncements, useDefaultWorld } from './pill';

useDefaultWorld();
test.beforeEach(async ({ host }) => {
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
type Volume = { level: number; is_muted: boolean };
type Brightness = { level: number; is_supported: boolean };

/** Clicks a slider at a fraction of its width, as a pointer user sets a level. */
async function clickAt(page: Page, slider: Locator, fraction: number): Promise<void> {
  await slider.scrollIntoViewIfNeeded();
  const bar = await box(slider);
  await page.mouse.click(bar.x + bar.width * fraction, bar.y + bar.height / 2);
}

test('the volume slider and mute button change the master volume', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const volume = panel.getByRole('slider', { name: 'Volume level' });
  await expect(volume).toHaveValue('50');
  await recordAnnouncements(page);

  await clickAt(page, volume, 0.8);
  await expect.poll(async () => (await hostValue<Volume>(host, 'get_system_volume')).level).toBeGreaterThan(70);
  const chosen = (await hostValue<Volume>(host, 'get_system_volume')).level;
  expect(chosen).toBeLessThan(90);
  await expect(volume).toHaveValue(String(chosen));
  await expect.poll(() => announcements(page)).toContain(`Volume: ${chosen}%`);

  await panel.getByRole('button', { name: 'Mute volume' }).click();
  await expect(panel.getByRole('button', { name: 'Unmute volume' })).toBeVisible();
  expect((await hostValue<Volume>(host, 'get_system_volume')).is_muted).toBe(true);
  await expect.poll(() => announcements(page)).toContain('Muted');
  await panel.getByRole('button', { name: 'Unmute volume' }).click();
  await expect(panel.getByRole('button', { name: 'Mute volume' })).toBeVisible();
  expect((await hostValue<Volume>(host, 'get_system_volume')).is_muted).toBe(false);
});

test('arrow keys on a slider move the slider and leave the tab alone', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Settings');
  const volume = panel.getByRole('slider', { name: 'Volume level' });
  await expect(volume).toHaveValue('50');
  await volume.focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('tab', { name: 'Settings' })).toHaveAttribute('aria-selected', 'true');
  await expect(volume).toHaveValue('52');
  await expect.poll(async () => (await hostValue<Volume>(host, 'get_system_volume')).level).toBe(52);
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

  await clickAt(page, slider, 0.35);
  const musicVolume = async () =>
    (await hostValue<Session[]>(host, 'list_audio_sessions')).find((s) => s.process_id === 4242)?.volume ?? 1;
  await expect.poll(musicVolume).toBeLessThan(0.5);
  expect(await musicVolume()).toBeGreaterThan(0.2);
  await expect(slider).toHaveValue(String(Math.round((await musicVolume()) * 100)));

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
  await clickAt(page, brightness, 0.3);
  await expect.poll(async () => (await hostValue<Brightness>(host, 'get_system_brightness')).level).toBeLessThan(40);
  const chosen = (await hostValue<Brightness>(host, 'get_system_brightness')).level;
  expect(chosen).toBeGreaterThan(20);
  await expect(brightness).toHaveValue(String(chosen));
});
