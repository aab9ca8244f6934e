import { describe, expect, it } from 'vitest';
import { normaliseVisibilityMode, pillTargetSize, windowSizeFor, type IndicatorFlags } from './pillGeometry';

const flags = (media: boolean, battery: boolean, notifications: boolean): IndicatorFlags => ({
  hasMedia: media,
  hasBattery: battery,
  hasNotifications: notifications,
});
const none = flags(false, false, false);

describe('pillTargetSize', () => {
  it.each([
    ['none', flags(false, false, false), 120, 160],
    ['media', flags(true, false, false), 152, 192],
    ['battery', flags(false, true, false), 148, 200],
    ['notifications', flags(false, false, true), 170, 200],
    ['media + battery', flags(true, true, false), 180, 232],
    ['media + notifications', flags(true, false, true), 202, 232],
    ['battery + notifications', flags(false, true, true), 196, 240],
    ['all three', flags(true, true, true), 228, 272],
  ])('widths with %s: idle %i, hover %i', (_name, f, idleWidth, hoverWidth) => {
    expect(pillTargetSize('idle', f)).toEqual({ width: idleWidth, height: 36, radius: 18, shadow: 0.2 });
    expect(pillTargetSize('hover', f)).toEqual({ width: hoverWidth, height: 40, radius: 20, shadow: 0.25 });
  });

  it('keeps the expanded panel at one size whatever the indicators', () => {
    expect(pillTargetSize('expanded', flags(true, true, true))).toEqual({ width: 380, height: 340, radius: 28, shadow: 0.35 });
  });
});

describe('windowSizeFor', () => {
  const base = { expanded: false, hovering: false, visibilityMode: 'auto' as const, marker: false, popup: false, flags: none };
  it.each([
    ['idle in "auto"', {}, 180, 36],
    ['hovering in "auto" keeps the idle window', { hovering: true }, 180, 36],
    ['hovering in "always_open" keeps the idle window', { hovering: true, visibilityMode: 'always_open' }, 180, 36],
    ['marker in "hidden"', { visibilityMode: 'hidden', marker: true }, 124, 24],
    ['hovering in "hidden"', { visibilityMode: 'hidden', hovering: true }, 220, 40],
    ['hovering in "hidden" with all indicators', { visibilityMode: 'hidden', hovering: true, flags: flags(true, true, true) }, 332, 40],
    ['expanded', { expanded: true }, 440, 440],
    ['expanded in "hidden"', { expanded: true, visibilityMode: 'hidden' }, 440, 440],
    ['incoming card over an idle pill', { popup: true }, 420, 196],
    ['incoming card over the marker', { popup: true, visibilityMode: 'hidden', marker: true }, 420, 184],
    ['idle with all indicators', { flags: flags(true, true, true) }, 288, 36],
    ['incoming card while hovering in "auto"', { popup: true, flags: flags(true, true, true), hovering: true }, 420, 196],
  ] as const)('%s', (_name, overrides, width, height) => {
    expect(windowSizeFor({ ...base, ...overrides })).toEqual({ width, height });
  });
});

describe('normaliseVisibilityMode', () => {
  it.each([
    ['auto', 'auto'], ['hidden', 'hidden'], ['always_open', 'always_open'],
    ['Hidden', 'auto'], [undefined, 'auto'], ['', 'auto'], [3, 'auto'],
  ])('%s reads as %s', (value, expected) => {
    expect(normaliseVisibilityMode(value)).toBe(expected);
  });
});
