import './motionEnv';
import { act, render } from '@testing-library/react';
import { vi } from 'vitest';
import { trapFocus } from '../../a11y';
import { installTestHost, type TestHandler } from '../../bridge/testHost';
import { PillShell, type PillShellProps } from '../PillShell';
import { PillStateMachine } from '../pillStateMachine';
import { identityTranslate, type PillCompactViews, type PillTabContext } from '../pillTypes';
import type { PillNotificationListProps } from '../useNotificationActions';
import { mediaCompactViews } from '../wiring/useMediaWiring';
import { notificationCompactViews, renderNotificationList } from '../wiring/useNotificationsWiring';
import { preloadTabViews } from '../wiring/tabViews';
import { systemCompactViews } from '../wiring/useSystemWiring';
import { timerCompactViews } from '../wiring/useTimerWiring';
import { pillAppearance, pillSettings } from './fixtures';

export const BOOT_TOTAL_MS = 200 + 600 + 350;

export async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** The shell's props as a test gives them: anything left out is the app's own view or an empty list. */
export type ShellTestProps = Partial<Omit<PillShellProps, 'tabs' | 'notificationList'>> & {
  tabs?: Partial<PillShellProps['tabs']>;
  notificationList?: Partial<PillNotificationListProps>;
};

/** The collapsed pill's views exactly as the app hands them to the shell. */
export function appCompactViews(): PillCompactViews {
  return {
    ...timerCompactViews(false),
    ...mediaCompactViews,
    ...systemCompactViews(identityTranslate),
    ...notificationCompactViews,
  };
}

/**
 * The props the app always gives the shell: its compact views, focus trap and notification list, and a
 * named placeholder for each feature tab (the feature tabs have their own tests).
 */
export function appShellViews(overrides: ShellTestProps = {}) {
  const placeholder = (name: string) => ({ t }: PillTabContext) => <p>{t(name)}</p>;
  const placeholders: PillShellProps['tabs'] = {
    timer: placeholder('Timer module'),
    media: placeholder('Media controls'),
    settings: placeholder('Settings'),
    productivity: placeholder('Productivity module'),
    prism: placeholder('Prism AI assistant'),
  };
  return {
    compactViews: appCompactViews(),
    focusTrap: trapFocus,
    tabs: { ...placeholders, ...overrides.tabs },
    notificationList: {
      history: [],
      hasAccess: true,
      dismiss: () => undefined,
      clearHistory: () => undefined,
      renderList: renderNotificationList,
      ...overrides.notificationList,
    },
  } satisfies Partial<PillShellProps>;
}

/**
 * Renders the shell with the app's views against a test host that answers the window commands, with a
 * machine the test can drive. The boot sequence has run unless `boot: false`.
 */
export async function renderShell(
  props: ShellTestProps = {},
  options: { handlers?: Record<string, TestHandler>; boot?: boolean } = {},
) {
  // As in the application some time after start: the tabs' code is in place.
  await preloadTabViews();
  const host = installTestHost({
    set_click_through: () => null,
    resize_and_center: () => null,
    // A desktop whose tray shows TORVEL's icon, unless a test says otherwise.
    tray_host_present: () => true,
    ...options.handlers,
  });
  const machine = props.machine ?? new PillStateMachine();
  const element = (overrides: ShellTestProps) => {
    const given = { ...props, ...overrides };
    return (
      <PillShell
        settings={pillSettings()}
        appearance={pillAppearance()}
        {...given}
        {...appShellViews(given)}
        machine={machine}
      />
    );
  };
  const view = render(element({}));
  if (options.boot !== false) await advance(BOOT_TOTAL_MS);
  const resizes = () =>
    host.calls.filter((c) => c.cmd === 'resize_and_center').map((c) => [c.args.width, c.args.height]);
  const rerender = (overrides: ShellTestProps) => view.rerender(element(overrides));
  return { host, machine, view, resizes, rerender };
}
