import type { ComponentProps, ComponentType } from 'react';
import { BOOT_DOT_MS, BOOT_MORPH_MS, BOOT_SETTLE_MS } from '../useBootSequence';
import { deferredView, type DeferredView } from '../deferredView';

// The tabs' views are not part of the first paint: the collapsed pill shows none of them. Their code is one
// separate piece, fetched while the page is idle after start-up, so the first opening finds it in place.
type Code = typeof import('./tabViewCode');
const code = () => import('./tabViewCode');
const views: DeferredView<never>[] = [];

// Each stand-in takes the same props as the view it stands for, generic ones included.
function tabView<K extends keyof Code>(name: K): Code[K] {
  type Props = ComponentProps<Code[K]>;
  const view = deferredView<Props>(() => code().then((m) => m[name] as ComponentType<Props>));
  views.push(view as DeferredView<never>);
  return view.View as unknown as Code[K];
}

export const TimerTab = tabView('TimerTab');
export const LiveMediaPanel = tabView('LiveMediaPanel');
export const ProductivityPanel = tabView('ProductivityPanel');
export const PrismPanel = tabView('PrismPanel');
export const SettingsPanel = tabView('SettingsPanel');
export const VolumeSlider = tabView('VolumeSlider');
export const BrightnessSlider = tabView('BrightnessSlider');
export const OutputDevicePicker = tabView('OutputDevicePicker');
export const MixerRow = tabView('MixerRow');
export const LiveSystemMonitor = tabView('LiveSystemMonitor');
export const NotificationList = tabView('NotificationList');

/** Fetches every tab's view; resolves once all of them render without suspending. */
export function preloadTabViews(): Promise<void> {
  return Promise.all(views.map((view) => view.preload())).then(() => undefined);
}

/** How long after the first paint the tabs' code is fetched: once the pill's entry sequence has played. */
export const TAB_PRELOAD_DELAY_MS = BOOT_DOT_MS + BOOT_MORPH_MS + BOOT_SETTLE_MS + 100;

/**
 * Fetches the tabs' code once the pill has entered and the page is idle. A failure is left for the first
 * opening, which fetches again and reaches the error boundary if that fails too. Returns the cancel.
 */
export function schedulePreloadTabViews(delayMs = TAB_PRELOAD_DELAY_MS): () => void {
  let idle: number | null = null;
  const timer = window.setTimeout(() => {
    const run = () => void preloadTabViews().catch(() => undefined);
    if (typeof window.requestIdleCallback === 'function') idle = window.requestIdleCallback(run, { timeout: 1000 });
    else run();
  }, delayMs);
  return () => {
    window.clearTimeout(timer);
    if (idle !== null) window.cancelIdleCallback(idle);
  };
}
