import './motionEnv';
import { act, render } from '@testing-library/react';
import { vi } from 'vitest';
import { installTestHost, type TestHandler } from '../../bridge/testHost';
import { PillShell, type PillShellProps } from '../PillShell';
import { PillStateMachine } from '../pillStateMachine';
import { pillAppearance, pillSettings } from './fixtures';

export const BOOT_TOTAL_MS = 200 + 600 + 350;

export async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/**
 * Renders the shell against a test host that answers the window commands, with a machine the test can
 * drive. The boot sequence has run unless `boot: false`.
 */
export async function renderShell(
  props: Partial<PillShellProps> = {},
  options: { handlers?: Record<string, TestHandler>; boot?: boolean } = {},
) {
  const host = installTestHost({
    set_click_through: () => null,
    resize_and_center: () => null,
    // A desktop whose tray shows TORVEL's icon, unless a test says otherwise.
    tray_host_present: () => true,
    ...options.handlers,
  });
  const machine = props.machine ?? new PillStateMachine();
  const element = (overrides: Partial<PillShellProps>) => (
    <PillShell settings={pillSettings()} appearance={pillAppearance()} {...props} {...overrides} machine={machine} />
  );
  const view = render(element({}));
  if (options.boot !== false) await advance(BOOT_TOTAL_MS);
  const resizes = () =>
    host.calls.filter((c) => c.cmd === 'resize_and_center').map((c) => [c.args.width, c.args.height]);
  const rerender = (overrides: Partial<PillShellProps>) => view.rerender(element(overrides));
  return { host, machine, view, resizes, rerender };
}
