import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clickEffectAt, clickEffectStyle, clickScaleAt } from './clickEffects';
import { chooseCursorShape, type CursorSettings } from './drawCursor';
import { CURSOR_SHAPES_BY_ID, CURSOR_THEMES, cursorShapeChoices } from './shapes';
import { processCursorData } from './smoothing';
import { cursorMotionGhosts } from './trail';
import type { CursorSnapshot } from './types';

// Pressed from 1.000 s to 1.300 s, samples every 10 ms.
const press: CursorSnapshot[] = Array.from({ length: 101 }, (_, k) => {
  const timestamp = +(0.8 + k * 0.01).toFixed(3);
  return { timestamp, x: 0, y: 0, button_pressed: timestamp >= 1 && timestamp < 1.3, cursor_type: 'arrow' };
});
const indexAt = (t: number) => press.findIndex((p) => Math.abs(p.timestamp - t) < 1e-9);

describe('click scale and effect', () => {
  it.each([
    ['wave', 1.06, 1 - 0.3 * (1 - 0.5 ** 3)], // held 60 ms
    ['wave', 1.29, 0.7], // held 290 ms
    ['wave', 1.4, 0.85], // released 100 ms earlier
    ['wave', 1.55, 1], // released 250 ms earlier
    ['wave', 0.9, 1], // no press yet
    ['none', 1.06, 1],
    ['sparkle', 1.06, 1],
  ])('%s at %s s scales by %s', (type, t, scale) => {
    expect(clickScaleAt(press, indexAt(t), t, type)).toBeCloseTo(scale, 9);
  });

  it.each([
    ['aura', 1.2, { progress: 0.5, active: true }],
    ['aura', 1.41, { progress: 1, active: false }],
    ['wave', 1.35, { progress: 0.875, active: true }], // plays on after the release
    ['none', 1.2, { progress: 0, active: false }],
  ])('%s at %s s gives %j', (type, t, effect) => {
    const e = clickEffectAt(press, indexAt(t), t, type);
    expect(e.active).toBe(effect.active);
    expect(e.progress).toBeCloseTo(effect.progress, 9);
  });

  it('paints the aura glow and the wave ripple with the eased progress', () => {
    expect(clickEffectStyle('aura', 0.5)).toEqual({ kind: 'glow', radius: 12, centre: 'rgba(255, 255, 255, 0.03125)', rim: 'rgba(255, 255, 255, 0)' });
    expect(clickEffectStyle('wave', 0.5)).toEqual({ kind: 'disc', radius: 12 * 0.875, color: `rgba(255, 255, 255, ${0.3 * 0.125})` });
    expect(clickEffectStyle('none', 0.5)).toBeNull();
  });
});

describe('choosing a drawing', () => {
  const settings = (over: Partial<CursorSettings>): CursorSettings => ({
    cursorMode: 'dynamic',
    cursorPresetId: 'system',
    dynamicBasePresetId: 'default',
    cursorTypeMappings: {},
    ...over,
  });
  it.each<[string, Partial<CursorSettings>, string, string]>([
    ['dynamic arrow', {}, 'arrow', 'default'],
    ['dynamic i-beam', {}, 'i_beam', 'system_ibeam'],
    ['dynamic unknown', {}, 'unknown', 'system_unknown'],
    ['dynamic unheard-of type', {}, 'laser', 'system_arrow'],
    ['fixed system', { cursorMode: 'fixed' }, 'pointing_hand', 'system_hand'],
    ['fixed dot', { cursorMode: 'fixed', cursorPresetId: 'dot' }, 'i_beam', 'dot'],
    ['fixed unknown theme', { cursorMode: 'fixed', cursorPresetId: 'gone' }, 'arrow', 'system'],
    ['custom mapping', { cursorMode: 'custom', cursorTypeMappings: { i_beam: 'windows_i_beam' } }, 'i_beam', 'windows_i_beam'],
    ['custom missing id', { cursorMode: 'custom', cursorTypeMappings: { i_beam: 'nope' } }, 'i_beam', 'system_ibeam'],
    ['custom "system"', { cursorMode: 'custom', cursorTypeMappings: { move: 'system' } }, 'move', 'system_move'],
  ])('%s', (_, over, type, id) => {
    expect(chooseCursorShape(settings(over), type).id).toBe(id);
  });

  it('indexes every set but the "system" theme and offers them in three groups', () => {
    expect(CURSOR_SHAPES_BY_ID.size).toBe(CURSOR_THEMES.length - 1 + 13 + 13);
    expect(CURSOR_SHAPES_BY_ID.has('system')).toBe(false);
    const groups = cursorShapeChoices().map((c) => c.group);
    expect(groups.indexOf('macos')).toBe(10);
    expect(groups.lastIndexOf('basic')).toBe(9);
    expect(groups.filter((g) => g === 'windows')).toHaveLength(13);
  });
});

describe('cursor trail', () => {
  beforeEach(() => vi.spyOn(console, 'debug').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());
  const moving = (speed: number) =>
    processCursorData(
      Array.from({ length: 121 }, (_, k) => ({ timestamp: k / 60, x: k < 60 ? 0 : (k - 60) * speed, y: 0, button_pressed: false, cursor_type: 'arrow' })),
      'medium',
    );

  it('has the cursor at 0.4 and five copies each side in the middle of a move', () => {
    const p = moving(20);
    const seg = p.segments!.find((s) => s.type === 'movement')!;
    const ghosts = cursorMotionGhosts(p, (seg.startTime + seg.endTime) / 2);
    expect(ghosts[0]!.opacity).toBeCloseTo(0.4, 9);
    expect(ghosts).toHaveLength(11);
    expect(ghosts.slice(1, 6).map((g) => g.opacity)).toEqual([0.76, 0.82, 0.88, 0.94, 1].map((k) => expect.closeTo(0.06 * k, 9)));
  });

  it('is empty for a slow move and with smoothing off', () => {
    const slow = moving(0.5);
    const seg = slow.segments!.find((s) => s.type === 'movement');
    if (seg) expect(cursorMotionGhosts(slow, (seg.startTime + seg.endTime) / 2)).toEqual([]);
    expect(cursorMotionGhosts(processCursorData(slow.controlPoints, 'off'), 1.5)).toEqual([]);
  });
});
