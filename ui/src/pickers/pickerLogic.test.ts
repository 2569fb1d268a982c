import { describe, expect, it } from 'vitest';
import { canConfirm, dragHandle, drawTo, hitTest, toPhysicalArea, type Rect } from './areaSelection';
import {
  applyParamsUpdate,
  displayIndexFromLabel,
  handOverArgs,
  pickerParamsFromSearch,
  type DisplayRecord,
} from './pickerPage';
import { cursorMoved, cutTitle, hoveredDisplay, hoveredWindow, nextTarget, windowsOnDisplay, type WindowRecord } from './windowPicking';

const display = (over: Partial<DisplayRecord> = {}): DisplayRecord => ({
  id: 1,
  x: 0,
  y: 0,
  width: 1920,
  height: 1080,
  is_main: true,
  scale_factor: 1,
  ...over,
});

const win = (over: Partial<WindowRecord>): WindowRecord => ({
  title: 'Editor',
  class_name: 'App',
  hwnd: 1,
  x: 0,
  y: 0,
  width: 100,
  height: 100,
  ...over,
});

describe('picker page parameters', () => {
  it.each([
    ['area-selector-1', 1],
    ['window-picker-12', 12],
    ['monitor-picker', 0],
    ['main', 0],
    ['area-selector-x', 0],
  ])('label %s covers display %i', (label, index) => {
    expect(displayIndexFromLabel(label)).toBe(index);
  });

  it('decodes the query once and reads the switch only as the exact text "true"', () => {
    expect(pickerParamsFromSearch('?display=0&micDevice=50%25%20Mic&cameraDevice=&systemAudioEnabled=TRUE')).toEqual({
      micDevice: '50% Mic',
      cameraDevice: null,
      systemAudioEnabled: false,
    });
  });

  it('an update replaces the devices, nulls included, and keeps the switch it does not carry', () => {
    const now = { micDevice: 'a', cameraDevice: 'b', systemAudioEnabled: true };
    expect(applyParamsUpdate(now, { micDevice: null, cameraDevice: 'c' })).toEqual({
      micDevice: null,
      cameraDevice: 'c',
      systemAudioEnabled: true,
    });
  });

  it('hands the microphone name over unchanged and sends a monitor id only for monitors', () => {
    const params = { micDevice: 'Mic 100%', cameraDevice: null, systemAudioEnabled: false };
    const area = handOverArgs({ kind: 'area', area: { x: 1, y: 2, width: 3, height: 4 } }, params);
    expect(area).toEqual({
      captureMode: 'area',
      targetMonitor: null,
      targetWindowHwnd: null,
      targetWindowTitle: null,
      captureArea: { x: 1, y: 2, width: 3, height: 4 },
      ...params,
    });
    expect('targetMonitorId' in area).toBe(false);
    expect(handOverArgs({ kind: 'monitor', index: 2, id: 77 }, params)).toMatchObject({
      captureMode: 'monitor',
      targetMonitor: 2,
      targetMonitorId: 77,
    });
  });
});

describe('area selector geometry', () => {
  const sel: Rect = { x: 100, y: 100, width: 200, height: 100 };
  const page = { width: 1920, height: 1080 };

  it.each([
    [94, 94, 'nw'],
    [306, 106, 'ne'],
    [300, 200, 'se'],
    [100, 206, 'sw'],
    [200, 96, 'n'],
    [200, 204, 's'],
    [96, 150, 'w'],
    [304, 150, 'e'],
    [150, 150, 'move'],
    [305, 150, null],
    [93, 93, null],
  ])('point (%i, %i) grabs %s', (x, y, handle) => {
    expect(hitTest(sel, x, y)).toBe(handle);
  });

  it('draws between the press and the pointer clamped to the page', () => {
    expect(drawTo({ x: 50, y: 50 }, -30, 2000, page)).toEqual({ x: 0, y: 50, width: 50, height: 1030 });
  });

  it('keeps the right edge when the w handle makes the selection too narrow', () => {
    expect(dragHandle('w', sel, 195, 0, page)).toEqual({ x: 280, y: 100, width: 20, height: 100 });
  });

  it('a move stops at the page edge; a resize shrinks instead', () => {
    expect(dragHandle('move', sel, 5000, -500, page)).toEqual({ x: 1720, y: 0, width: 200, height: 100 });
    expect(dragHandle('nw', sel, -150, 0, page)).toEqual({ x: 0, y: 100, width: 300, height: 100 });
    expect(dragHandle('se', sel, 5000, 0, page)).toEqual({ x: 100, y: 100, width: 1820, height: 100 });
  });

  it('confirms only above 10 x 10 on a known display', () => {
    expect(canConfirm({ x: 0, y: 0, width: 10, height: 300 }, display())).toBe(false);
    expect(canConfirm({ x: 0, y: 0, width: 11, height: 11 }, display())).toBe(true);
    expect(canConfirm({ x: 0, y: 0, width: 11, height: 11 }, null)).toBe(false);
  });

  it.each([
    ['left of the primary', display({ x: -1920 }), { x: 100, y: 50, width: 300, height: 200 }, { x: -1820, y: 50, width: 300, height: 200 }],
    [
      'whole page at 1.25',
      display({ width: 2560, height: 1440, scale_factor: 1.25 }),
      { x: 0, y: 0, width: 2048, height: 1152 },
      { x: 0, y: 0, width: 2560, height: 1440 },
    ],
    [
      'a right edge rounding past the display',
      display({ width: 2560, height: 1440, scale_factor: 1.25 }),
      { x: 2000, y: 0.4, width: 48.5, height: 10 },
      { x: 2500, y: 1, width: 60, height: 12 },
    ],
    ['halves round up', display({ scale_factor: 1.5 }), { x: 1, y: 1, width: 1, height: 1 }, { x: 2, y: 2, width: 1, height: 1 }],
  ])('physical area: %s', (_name, d, s, area) => {
    expect(toPhysicalArea(s, d)).toEqual(area);
  });
});

describe('window and monitor picking', () => {
  const first = display();
  const second = display({ id: 2, x: 1920, is_main: false });

  it('lists a window only on the display holding its centre, never a picker window', () => {
    const windows = [
      win({ title: 'straddles', x: 1800, width: 400 }),
      win({ title: 'Window Picker', x: 10 }),
      win({ title: 'left', x: 10 }),
    ];
    expect(windowsOnDisplay(windows, first).map((w) => w.title)).toEqual(['left']);
    expect(windowsOnDisplay(windows, second).map((w) => w.title)).toEqual(['straddles']);
  });

  it('hovers the top-most window, edges included, and nothing on the display edge', () => {
    const top = win({ title: 'top', x: 50, y: 50 });
    const under = win({ title: 'under', x: 0, y: 0, width: 1920, height: 1080 });
    expect(hoveredWindow([top, under], first, 150, 150)?.title).toBe('top');
    expect(hoveredWindow([top, under], first, 151, 150)?.title).toBe('under');
    expect(hoveredWindow([top, under], first, 1920, 10)).toBeNull();
  });

  it('keeps a partly covered target while the pointer is on its card, and follows the pointer elsewhere', () => {
    const cover = win({ hwnd: 2, title: 'cover', x: 400, y: 300, width: 400, height: 300 });
    const covered = win({ hwnd: 3, title: 'covered', x: 200, y: 200, width: 800, height: 600 });
    const list = [cover, covered];
    // The card sits on the covered window's middle, over the cover.
    const card = { left: 480, top: 420, width: 240, height: 160 };
    const cases: { name: string; current: WindowRecord | null; card: typeof card | null; at: [number, number]; want: string | null }[] = [
      { name: 'on the card', current: covered, card, at: [600, 500], want: 'covered' },
      { name: 'off the card, over the cover', current: covered, card, at: [420, 320], want: 'cover' },
      { name: 'no target yet', current: null, card: null, at: [600, 500], want: 'cover' },
      { name: 'no card drawn yet', current: covered, card: null, at: [600, 500], want: 'cover' },
      { name: 'a target that left the list', current: win({ hwnd: 9 }), card, at: [600, 500], want: null },
    ];
    for (const c of cases) expect(nextTarget(c.current, c.card, list, first, ...c.at)?.title ?? null, c.name).toBe(c.want);
    // The card is in page pixels; the pointer in the screen's, on a display at 2x right of the first.
    const hidpi = display({ x: 1920, scale_factor: 2 });
    const big = win({ hwnd: 4, title: 'big', x: 1920, y: 0, width: 3840, height: 2160 });
    expect(nextTarget(big, card, [win({ hwnd: 2, x: 1920, y: 0, width: 3000, height: 2000 }), big], hidpi, 1920 + 1200, 1000)?.title).toBe('big');
  });

  it('a monitor is hovered with half-open edges', () => {
    expect(hoveredDisplay([first, second], 1920, 0)?.id).toBe(2);
    expect(hoveredDisplay([first, second], 3840, 0)).toBeNull();
  });

  it('ignores moves under a tenth of a pixel', () => {
    expect(cursorMoved({ x: 10, y: 10 }, 10.05, 10.09)).toBe(false);
    expect(cursorMoved({ x: 10, y: 10 }, 10.05, 10.2)).toBe(true);
    expect(cursorMoved({ x: Number.NaN, y: Number.NaN }, 0, 0)).toBe(true);
  });

  it('cuts titles after 20 UTF-16 units', () => {
    expect(cutTitle('abcdefghijklmnopqrstuvwxy')).toBe('abcdefghijklmnopqrst...');
    expect(cutTitle('abcdefghijklmnopqrst')).toBe('abcdefghijklmnopqrst');
  });
});
