// What every journey does first: open the page on the dev host, wait for the
// pill to finish booting, expand it and pick a tab. Everything is found the way
// a screen reader user would find it, by role and accessible name.
import type { Locator, Page } from '@playwright/test';
import { expect, test, type DevHost } from './fixtures';

const kDefaultSpeakers = '{0.0.0.00000000}.{sim-speakers}';

/** Every test of the calling file starts from the default world and leaves it so. */
export function useDefaultWorld(): void {
  test.beforeEach(({ host }) => resetWorld(host));
  test.afterEach(({ host }) => resetWorld(host));
}

/** The media players the journeys add; the reset drops them again. */
export const kPlayerIds = ['tunes'];

/**
 * The simulated world as the dev host starts it: one speaker at half volume,
 * a battery at 76 %, a display at 80 %, no media, no notifications, nothing
 * full screen and no scripted faults. One dev host serves the whole run, so
 * each journey starts from it and leaves it behind for the next file.
 */
export async function resetWorld(host: DevHost): Promise<void> {
  await host.control('clear-faults');
  await host.applyScenario({
    window: { monitor: { width: 1920, height: 1080, scale: 1 }, foreground: null },
    power: { has_battery: true, percent: 76, charging: false, battery_saver: false },
    audio: {
      devices: [{ id: kDefaultSpeakers, name: 'Speakers (Sim Audio)', volume: 0.5, muted: false, sessions: [] }],
      default_console: kDefaultSpeakers,
      default_multimedia: kDefaultSpeakers,
    },
    brightness: { displays: [{ percent: 80, readable: true, writable: true }], monitors: [] },
    notifications: { access: 'allowed', list: [], keep_taken_over: false },
    launcher: { apps: [], shell_apps: [], uris_open: true },
    media: { remove: kPlayerIds, current: null },
    http: { chat_replies: [] },
  });
}

/** The collapsed pill: a button named after the brand, then the clock and what is live. */
export function collapsedPill(page: Page, brand = 'TORVEL'): Locator {
  return page.getByRole('button', { name: new RegExp(`^${brand}\\. `) });
}

/** The expanded pill: a modal dialog. */
export function expandedPill(page: Page, brand = 'TORVEL'): Locator {
  return page.getByRole('dialog', { name: `${brand} Vaskelin - Expanded` });
}

/** Loads the UI and waits until the boot sequence has settled on the idle pill. */
export async function openPill(page: Page, host: DevHost): Promise<Locator> {
  await page.goto(host.pageUrl);
  return settledPill(page);
}

/**
 * Waits for the end of the boot sequence (the compact clock appears only then)
 * and for the size springs to come to rest.
 */
export async function settledPill(page: Page, brand = 'TORVEL'): Promise<Locator> {
  const pill = collapsedPill(page, brand);
  await expect(pill).toContainText(/\d{1,2}:\d{2}/);
  await expect.poll(() => restingSize(pill)).toMatchObject({ height: 36 });
  return pill;
}

/** The element's size once two looks a frame apart agree, or null while it still moves. */
export async function restingSize(locator: Locator): Promise<{ width: number; height: number } | null> {
  const first = await box(locator);
  await locator.page().waitForTimeout(50);
  const second = await box(locator);
  const size = { width: Math.round(second.width), height: Math.round(second.height) };
  const moved = Math.abs(first.width - second.width) > 0.5 || Math.abs(first.height - second.height) > 0.5;
  return moved ? null : size;
}

/**
 * Opens the pill the way a pointer does: rest on it until it grows into the
 * hover pill, then click (a click on the idle pill does nothing).
 */
export async function expandPill(page: Page, brand = 'TORVEL', panel = expandedPill(page, brand)): Promise<Locator> {
  const pill = collapsedPill(page, brand);
  // Pointer input counts only once the boot sequence is over (the compact
  // content, the clock or the timer, appears then), and a panel that is still
  // closing belongs to the collapsed pill until it is gone.
  await expect(pill).toHaveText(/\S/);
  await expect.poll(async () => (await restingSize(pill))?.height ?? 1000).toBeLessThanOrEqual(40);
  const idle = await box(pill);
  await pill.hover();
  await expect.poll(async () => (await box(pill)).height).toBeGreaterThan(idle.height + 1);
  await pill.click();
  await expect(panel).toBeVisible();
  return panel;
}

/** Opens the pill and selects a tab by its accessible name; answers the tab panel. */
export async function openTab(page: Page, host: DevHost | null, tabName: string | RegExp): Promise<Locator> {
  if (host) await openPill(page, host);
  if (!(await expandedPill(page).isVisible())) await expandPill(page);
  const tab = page.getByRole('tab', { name: tabName });
  await tab.click();
  await expect(tab).toHaveAttribute('aria-selected', 'true');
  return page.getByRole('tabpanel');
}

export async function box(locator: Locator): Promise<{ x: number; y: number; width: number; height: number }> {
  const found = await locator.boundingBox();
  if (!found) throw new Error('the element has no box on screen');
  return found;
}

/**
 * Lets a test move the page's wall clock (Date.now) forward, so a countdown of
 * minutes can end at once. Only Date.now moves: timers, animation frames and
 * performance.now keep real time, so animations run as they would for a user.
 * Must be called before the page loads, because the timer keeps the clock
 * function it found at start.
 */
export async function allowTimeTravel(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const realNow = Date.now.bind(Date);
    const state = window as unknown as { __e2eClockOffsetMs: number };
    state.__e2eClockOffsetMs = 0;
    Date.now = () => realNow() + state.__e2eClockOffsetMs;
  });
}

/** Moves the page's wall clock forward by this many milliseconds. */
export async function travelForward(page: Page, ms: number): Promise<void> {
  await page.evaluate((by) => {
    (window as unknown as { __e2eClockOffsetMs: number }).__e2eClockOffsetMs += by;
  }, ms);
}

/** The host's answer to a command, or the test fails with the host's error text. */
export async function hostValue<T>(host: DevHost, cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const answer = await host.invoke<T>(cmd, args);
  if ('err' in answer) throw new Error(`${cmd} failed: ${answer.err}`);
  return answer.ok;
}

/**
 * Starts keeping every text the live regions show from now on. An
 * announcement stays in its region for only a second, which a loaded machine
 * can let pass before a test looks; the record keeps it.
 */
export async function recordAnnouncements(page: Page): Promise<void> {
  await page.evaluate(() => {
    const state = window as unknown as { __e2eAnnounced?: string[] };
    if (state.__e2eAnnounced) return;
    const announced: string[] = [];
    state.__e2eAnnounced = announced;
    const shown = new Map<Element, string>();
    new MutationObserver(() => {
      for (const region of Array.from(document.querySelectorAll('[aria-live]'))) {
        const text = region.textContent?.trim() ?? '';
        if (text && shown.get(region) !== text) announced.push(text);
        shown.set(region, text);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

/** Every text the live regions showed since recordAnnouncements. */
export async function announcements(page: Page): Promise<string[]> {
  return page.evaluate(() => (window as unknown as { __e2eAnnounced?: string[] }).__e2eAnnounced ?? []);
}

/** From now on, counts the style-sheet animations' turns, starts and ends that reach the page's document. */
export async function countAnimationEvents(page: Page): Promise<void> {
  await page.evaluate(() => {
    const record = window as unknown as { __e2eAnimationEvents: number };
    record.__e2eAnimationEvents = 0;
    for (const type of ['animationstart', 'animationiteration', 'animationend']) {
      document.addEventListener(type, () => (record.__e2eAnimationEvents += 1), true);
    }
  });
}

/** How many animation events the page's document has heard since `countAnimationEvents`. */
export async function animationEventsHeard(page: Page): Promise<number> {
  return page.evaluate(() => (window as unknown as { __e2eAnimationEvents: number }).__e2eAnimationEvents);
}

/** The current times (ms) of the animations running in the shadow root of the first element `selector` finds. */
export async function shadowAnimationTimes(page: Page, selector: string): Promise<number[]> {
  return page.evaluate(
    (found) =>
      (document.querySelector(found)?.shadowRoot?.getAnimations() ?? [])
        .filter((animation) => animation.playState === 'running')
        .map((animation) => Number(animation.currentTime ?? 0)),
    selector,
  );
}
