import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PillStateMachine } from './pillStateMachine';
import { pillSettings } from './testing/fixtures';
import { advance, renderShell } from './testing/renderShell';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const anchorOf = (surface: HTMLElement) => surface.parentElement!;
const ctrlShiftSpace = () => fireEvent.keyDown(document.body, { key: ' ', code: 'Space', ctrlKey: true, shiftKey: true });

async function expanded(machine: PillStateMachine) {
  act(() => machine.expand());
  await advance(150);
}

describe('pointer on the pill', () => {
  it('hovers after entering and opens on click', async () => {
    const { machine } = await renderShell();
    const surface = screen.getByRole('button');
    fireEvent.pointerEnter(anchorOf(surface));
    fireEvent.click(surface);
    expect(machine.getSnapshot().state).toBe('idle');
    await advance(100);
    fireEvent.click(surface);
    expect(machine.getSnapshot().state).toBe('expanded');
  });

  it.each([
    ['auto', 'idle'],
    ['always_open', 'expanded'],
  ])('leaving an expanded pill in mode "%s" leaves it %s', async (mode, expected) => {
    const { machine } = await renderShell({ settings: pillSettings({ visibility_mode: mode }) });
    await expanded(machine);
    fireEvent.pointerLeave(anchorOf(screen.getByRole('dialog')));
    await advance(400);
    expect(machine.getSnapshot().state).toBe(expected);
  });

  it('does not take clicks inside the open panel as clicks on the pill', async () => {
    const { machine } = await renderShell();
    await expanded(machine);
    const clicks = vi.spyOn(machine, 'handleClick');
    fireEvent.click(screen.getByRole('tab', { name: 'Media controls' }));
    expect(clicks).not.toHaveBeenCalled();
    expect(screen.getByRole('tab', { name: 'Media controls' })).toHaveAttribute('aria-selected', 'true');
  });

  it.each([
    ['Enter', 'Enter'],
    ['Space', ' '],
  ])('%s on the focused collapsed pill expands it', async (_name, key) => {
    const { machine } = await renderShell();
    const surface = screen.getByRole('button');
    surface.focus();
    const event = fireEvent.keyDown(surface, { key });
    expect(event).toBe(false);
    expect(machine.getSnapshot().state).toBe('expanded');
  });
});

describe('long press', () => {
  it.each([
    ['opens a hovering pill', 'off', true, 'expanded'],
    ['does nothing with reduced motion', 'on', true, 'hover'],
    ['needs the full 520 ms', 'off', false, 'hover'],
  ])('%s', async (_name, reduced, full, expected) => {
    const { machine } = await renderShell({ settings: pillSettings({ reduced_motion_override: reduced }) });
    const surface = screen.getByRole('button');
    fireEvent.pointerEnter(anchorOf(surface));
    await advance(100);
    fireEvent.pointerDown(surface, { button: 0, clientX: 50, clientY: 10 });
    await advance(full ? 520 : 519);
    fireEvent.pointerUp(surface, { button: 0, clientX: 50, clientY: 10 });
    expect(machine.getSnapshot().state).toBe(expected);
  });
});

describe('document keys', () => {
  it('Ctrl+Shift+Space toggles the pill and does nothing while booting', async () => {
    const { machine } = await renderShell({}, { boot: false });
    ctrlShiftSpace();
    expect(machine.getSnapshot().state).toBe('boot');
    await advance(1200);
    ctrlShiftSpace();
    expect(machine.getSnapshot().state).toBe('expanded');
    ctrlShiftSpace();
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('Escape collapses, also in mode "always_open"', async () => {
    const { machine } = await renderShell({ settings: pillSettings({ visibility_mode: 'always_open' }) });
    await expanded(machine);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('Escape with text typed in a field only blurs the field; a second Escape collapses', async () => {
    const { machine } = await renderShell({
      tabs: { timer: () => <input aria-label="Label" defaultValue="" /> },
    });
    await expanded(machine);
    const field = screen.getByRole('textbox', { name: 'Label' });
    field.focus();
    fireEvent.change(field, { target: { value: 'draft' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(machine.getSnapshot().state).toBe('expanded');
    expect(field).not.toHaveFocus();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('Escape in an empty field collapses at once', async () => {
    const { machine } = await renderShell({ tabs: { timer: () => <input aria-label="Label" /> } });
    await expanded(machine);
    const field = screen.getByRole('textbox', { name: 'Label' });
    field.focus();
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(machine.getSnapshot().state).toBe('idle');
  });
});

describe('click outside', () => {
  function outside() {
    const elsewhere = document.createElement('div');
    document.body.appendChild(elsewhere);
    return elsewhere;
  }

  it('collapses only once the panel has been open 100 ms', async () => {
    const { machine } = await renderShell();
    const elsewhere = outside();
    act(() => machine.expand());
    await advance(99);
    fireEvent.click(elsewhere);
    expect(machine.getSnapshot().state).toBe('expanded');
    await advance(1);
    fireEvent.click(elsewhere);
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('leaves the pill open in mode "always_open" and while a field holds typed text', async () => {
    const { machine, rerender } = await renderShell({
      settings: pillSettings({ visibility_mode: 'always_open' }),
      tabs: { timer: () => <textarea aria-label="Note" /> },
    });
    const elsewhere = outside();
    await expanded(machine);
    fireEvent.click(elsewhere);
    expect(machine.getSnapshot().state).toBe('expanded');

    rerender({ settings: pillSettings({ visibility_mode: 'auto' }) });
    await advance(150);
    const field = screen.getByRole('textbox', { name: 'Note' });
    field.focus();
    fireEvent.change(field, { target: { value: 'keep me' } });
    fireEvent.click(elsewhere);
    expect(machine.getSnapshot().state).toBe('expanded');
    fireEvent.change(field, { target: { value: '' } });
    fireEvent.click(elsewhere);
    expect(machine.getSnapshot().state).toBe('idle');
  });
});

describe('context menu', () => {
  it.each([
    ['collapsed', false, ['Expand', 'Open productivity']],
    ['expanded', true, ['Collapse', 'Open productivity', 'Previous tab', 'Next tab']],
  ])('offers its items when %s, opening at the pointer', async (_name, open, items) => {
    const { machine } = await renderShell();
    if (open) await expanded(machine);
    const surface = screen.getByRole(open ? 'dialog' : 'button');
    fireEvent.contextMenu(surface, { clientX: 40, clientY: 12 });
    const menu = screen.getByRole('menu');
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual(items);
    expect(menu.style.left).toBe('40px');
    expect(menu.style.top).toBe('12px');
  });

  describe('without a tray host', () => {
    it('offers "Quit TORVEL", which asks the host to quit', async () => {
      const { host } = await renderShell({}, { handlers: { tray_host_present: () => false, quit_app: () => null } });
      fireEvent.contextMenu(screen.getByRole('button'));
      await advance(0);
      expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual([
        'Expand',
        'Open productivity',
        'Quit TORVEL',
      ]);
      fireEvent.click(screen.getByRole('menuitem', { name: 'Quit TORVEL' }));
      await advance(0);
      expect(host.calls.filter((c) => c.cmd === 'quit_app')).toHaveLength(1);
      expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    });

    it('asks again on every opening, so a tray host that appeared takes the item away', async () => {
      let present = false;
      await renderShell({}, { handlers: { tray_host_present: () => present } });
      fireEvent.contextMenu(screen.getByRole('button'));
      await advance(0);
      expect(screen.getByRole('menuitem', { name: 'Quit TORVEL' })).toBeInTheDocument();
      fireEvent.click(screen.getByRole('menu').parentElement!);
      present = true;
      fireEvent.contextMenu(screen.getByRole('button'));
      await advance(0);
      expect(screen.queryByRole('menuitem', { name: 'Quit TORVEL' })).not.toBeInTheDocument();
    });
  });

  it('toggles the pill once without a host', async () => {
    const { machine, host } = await renderShell();
    host.uninstall();
    fireEvent.contextMenu(screen.getByRole('button'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Expand' }));
    await advance(0);
    expect(machine.getSnapshot().state).toBe('expanded');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
  });

  it('toggles the pill once with a host, through the echoed workflow action', async () => {
    const { machine, host } = await renderShell(
      {},
      {
        handlers: {
          dispatch_workflow_action: (args: { actionId: string; args: unknown }) => {
            queueMicrotask(() =>
              host.emit('workflow-action', { id: args.actionId, args: args.args, source: 'ui', timestamp: 1 }),
            );
            return null;
          },
        },
      },
    );
    fireEvent.contextMenu(screen.getByRole('button'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Expand' }));
    await advance(0);
    expect(host.calls.filter((c) => c.cmd === 'dispatch_workflow_action').map((c) => c.args)).toEqual([
      { actionId: 'toggle_expand', args: null },
    ]);
    expect(machine.getSnapshot().state).toBe('expanded');
  });

  it('closes on a click on its layer without collapsing the pill', async () => {
    const { machine } = await renderShell();
    await expanded(machine);
    fireEvent.contextMenu(screen.getByRole('dialog'), { clientX: 5, clientY: 5 });
    const layer = screen.getByRole('menu').parentElement!;
    fireEvent.click(layer);
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    expect(machine.getSnapshot().state).toBe('expanded');
  });

  it('makes room for itself in the small window of a collapsed pill, and gives it back when closed', async () => {
    const { resizes } = await renderShell();
    const width = Object.getOwnPropertyDescriptor(window, 'innerWidth');
    Object.defineProperty(window, 'innerWidth', { value: 180, configurable: true });
    const rect = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return this.getAttribute('role') === 'menu'
        ? ({ width: 150, height: 64, top: 0, left: 0, right: 150, bottom: 64, x: 0, y: 0 } as DOMRect)
        : new DOMRect(0, 0, 0, 0);
    });
    try {
      fireEvent.contextMenu(screen.getByRole('button'), { clientX: 120, clientY: 20 });
      await advance(0);
      expect(screen.getByRole('menu').style.left).toBe('30px');
      expect(resizes().at(-1)).toEqual([180, 92]);
      fireEvent.click(screen.getByRole('menu').parentElement!);
      await advance(0);
      expect(resizes().at(-1)).toEqual([180, 36]);
    } finally {
      rect.mockRestore();
      if (width) Object.defineProperty(window, 'innerWidth', width);
      else delete (window as { innerWidth?: number }).innerWidth;
    }
  });
});
