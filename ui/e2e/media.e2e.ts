import { expect, test } from './fixtures';
import {
  animationEventsHeard,
  announcements,
  box,
  collapsedPill,
  countAnimationEvents,
  hostValue,
  openPill,
  openTab,
  recordAnnouncements,
  shadowAnimationTimes,
  useDefaultWorld,
} from './pill';

useDefaultWorld();

type Session = { title: string; artist: string; is_playing: boolean } | null;
type Timeline = { position_ms: number; duration_ms: number; can_seek: boolean };

const kPlayer = {
  id: 'tunes',
  app_id: 'org.example.Tunes',
  status: 'playing',
  position_ms: 61_500,
  can_seek: true,
  repeat: 'none',
  shuffle: false,
  tracks: [
    { title: 'Weightless', artist: 'Ada', album: 'Floating', duration_ms: 200_000 },
    { title: 'Second Wind', artist: 'Bea', album: '', duration_ms: 90_000 },
  ],
};

test('the media tab shows the playing track and its buttons drive the player', async ({ page, host }) => {
  await host.applyScenario({ media: { players: [kPlayer], current: 'tunes' } });
  const panel = await openTab(page, host, 'Media controls');

  await expect(panel.getByText('Weightless')).toBeVisible();
  await expect(panel.getByText('Ada', { exact: true })).toBeVisible();
  const controls = panel.getByRole('group', { name: 'Media playback controls' });

  await controls.getByRole('button', { name: 'Pause playback' }).click();
  await expect(controls.getByRole('button', { name: 'Play playback' })).toBeVisible();
  expect((await hostValue<Session>(host, 'get_media_session'))?.is_playing).toBe(false);

  await controls.getByRole('button', { name: 'Play playback' }).click();
  await expect(controls.getByRole('button', { name: 'Pause playback' })).toBeVisible();

  await controls.getByRole('button', { name: 'Next track' }).click();
  await expect(panel.getByText('Second Wind')).toBeVisible();
  expect((await hostValue<Session>(host, 'get_media_session'))?.title).toBe('Second Wind');
  await controls.getByRole('button', { name: 'Previous track' }).click();
  await expect(panel.getByText('Weightless')).toBeVisible();

  await controls.getByRole('button', { name: 'Enable shuffle' }).click();
  await expect(controls.getByRole('button', { name: 'Disable shuffle' })).toBeVisible();
  await controls.getByRole('button', { name: 'Repeat: none' }).click();
  await expect(controls.getByRole('button', { name: /^Repeat: (track|list)$/ })).toBeVisible();
});

test('a click on the seek bar moves the player to that position', async ({ page, host }) => {
  await host.applyScenario({ media: { players: [kPlayer], current: 'tunes' } });
  const panel = await openTab(page, host, 'Media controls');
  const seek = panel.getByRole('slider', { name: 'Seek' });
  await expect(seek).toHaveAttribute('aria-valuenow', '61500');
  await expect(seek).toHaveAttribute('aria-valuetext', '1:01');

  // A click three quarters along the bar: 150 s of 200 s.
  await seek.scrollIntoViewIfNeeded();
  const bar = await box(seek);
  await page.mouse.click(bar.x + bar.width * 0.75, bar.y + bar.height / 2);
  await expect
    .poll(async () => (await hostValue<Timeline>(host, 'get_media_timeline')).position_ms)
    .toBeGreaterThan(147_000);
  expect((await hostValue<Timeline>(host, 'get_media_timeline')).position_ms).toBeLessThan(153_000);
  await expect(seek).toHaveAttribute('aria-valuetext', /^2:(2[7-9]|3[0-3])$/);
});

test('Home and the arrow keys on the seek bar seek, and do not switch tabs', async ({ page, host }) => {
  await host.applyScenario({ media: { players: [kPlayer], current: 'tunes' } });
  const panel = await openTab(page, host, 'Media controls');
  const seek = panel.getByRole('slider', { name: 'Seek' });
  await seek.focus();
  await page.keyboard.press('Home');
  await expect(page.getByRole('tab', { name: 'Media controls' })).toHaveAttribute('aria-selected', 'true');
  await expect.poll(async () => (await hostValue<Timeline>(host, 'get_media_timeline')).position_ms).toBe(0);
  // The next step counts from the position the bar shows, refetched after the seek.
  await expect(seek).toHaveAttribute('aria-valuenow', '0');
  await page.keyboard.press('ArrowRight');
  await expect.poll(async () => (await hostValue<Timeline>(host, 'get_media_timeline')).position_ms).toBe(5000);
});

test('a track change in the player reaches the panel, is spoken and shows in the collapsed pill', async ({ page, host }) => {
  await host.applyScenario({ media: { players: [kPlayer], current: 'tunes' } });
  const panel = await openTab(page, host, 'Media controls');
  await expect(panel.getByText('Weightless')).toBeVisible();
  await recordAnnouncements(page);

  await host.applyScenario({ media: { players: [{ id: 'tunes', title: 'Night Drive', artist: 'Cem' }] } });
  await expect(panel.getByText('Night Drive')).toBeVisible();
  await expect.poll(() => announcements(page)).toContain('Now playing: Night Drive by Cem');

  // Collapsed, playing media widens the idle pill by its activity bars (148 + 32).
  await page.keyboard.press('Escape');
  const pill = collapsedPill(page);
  await expect.poll(async () => Math.round((await box(pill)).width)).toBe(180);
  await host.applyScenario({ media: { players: [{ id: 'tunes', status: 'paused' }] } });
  await expect.poll(async () => Math.round((await box(pill)).width), { timeout: 8000 }).toBe(148);
});

test('the activity bars bounce while media plays, and their turns never reach the page', async ({ page, host }) => {
  await host.applyScenario({ media: { players: [kPlayer], current: 'tunes' } });
  const pill = await openPill(page, host);
  await countAnimationEvents(page);
  await expect.poll(async () => Math.round((await box(pill)).width)).toBe(180);

  // Each bar turns every 0.8 s; once all three have run past two turns, the page has had six chances to hear one.
  const barTimes = () => shadowAnimationTimes(page, '.pill-compact .media-bars');
  await expect.poll(async () => (await barTimes()).length).toBe(3);
  await expect.poll(async () => Math.min(...(await barTimes())), { timeout: 8000 }).toBeGreaterThan(1700);
  expect(await animationEventsHeard(page)).toBe(0);
});
