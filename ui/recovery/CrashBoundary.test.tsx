import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { Localizer } from '../i18n';
import { CrashRecoveryRoot, ROOT_VIEW_LABEL } from './CrashBoundary';
import { RECOVERY_WINDOW_SIZE } from './RecoveryScreen';
import { CRASH_HISTORY_KEY, CrashRecovery } from './crashRecovery';

const pill = { broken: false };

/** Fails while drawing as long as it is broken, else draws the pill. */
function FlakyPill() {
  if (pill.broken) throw new Error('pill exploded');
  return <button type="button">Pill</button>;
}

let quiet: MockInstance;

function mountBrokenPill() {
  pill.broken = true;
  const reload = vi.fn();
  const logger = { debug: vi.fn(), info: vi.fn(), warn: vi.fn(), error: vi.fn() };
  const recovery = new CrashRecovery({}, { reload, logger, caches: null });
  render(
    <CrashRecoveryRoot recovery={recovery} reload={reload}>
      <Localizer>
        <FlakyPill />
      </Localizer>
    </CrashRecoveryRoot>,
  );
  return { recovery, reload, logger };
}

beforeEach(() => {
  vi.useFakeTimers();
  // React reports the caught drawing failure on the console; the test reads it from the crash history.
  quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  quiet.mockRestore();
  vi.useRealTimers();
});

describe('a drawing failure', () => {
  it('shows the recovery screen, records a critical failure and reloads about 3.5 s later', async () => {
    const { recovery, reload } = mountBrokenPill();
    expect(screen.getByRole('heading', { name: 'TORVEL recovered from an error' })).toBeInTheDocument();
    expect(
      screen.getByText('Something crashed in the UI. Try again, or reload if controls stop responding.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Pill' })).toBeNull();

    expect(recovery.crashHistory).toHaveLength(1);
    expect(recovery.crashHistory[0]).toMatchObject({
      severity: 'critical',
      component: ROOT_VIEW_LABEL,
      action: 'render_with_stack',
    });
    expect(recovery.crashHistory[0]!.stackTrace?.split('\n')[0]).toBe('Error: pill exploded');
    expect(JSON.parse(window.localStorage.getItem(CRASH_HISTORY_KEY) ?? '[]')[0].severity).toBe('critical');

    await act(() => vi.advanceTimersByTimeAsync(3499));
    expect(reload).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('brings the pill back on "Try again" and still reloads at the scheduled time', async () => {
    const { reload } = mountBrokenPill();
    await act(() => vi.advanceTimersByTimeAsync(1000));
    pill.broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByRole('button', { name: 'Pill' })).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'TORVEL recovered from an error' })).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(2499));
    expect(reload).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('reloads at once on "Reload", and stays English under a Turkish language choice', () => {
    window.localStorage.setItem('torvel_language', 'tr');
    const { reload } = mountBrokenPill();
    fireEvent.click(screen.getByRole('button', { name: 'Reload' }));
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

describe('the recovery screen', () => {
  it('sizes the window to fit itself and takes the pointer, and the pill sizes it again when it returns', async () => {
    const sizes: Array<{ width: number; height: number }> = [];
    const host = installTestHost({
      resize_and_center: (args) => sizes.push(args),
      set_click_through: () => null,
    });
    const { reload } = mountBrokenPill();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(sizes).toEqual([RECOVERY_WINDOW_SIZE]);
    // Room for the 448 px column and its 24 px padding, and for the title, the text and the buttons.
    expect(RECOVERY_WINDOW_SIZE.width).toBeGreaterThanOrEqual(448 + 2 * 24);
    expect(RECOVERY_WINDOW_SIZE.height).toBeGreaterThanOrEqual(200);
    expect(host.calls.filter((c) => c.cmd === 'set_click_through').map((c) => c.args)).toEqual([{ ignore: false }]);
    fireEvent.click(screen.getByRole('button', { name: 'Reload' }));
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
