import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { nearestSampleIndex, processCursorData, smoothedCursorAt, upsampleCursorSamples, type ProcessedCursorData } from './smoothing';
import type { CursorSnapshot } from './types';

const s = (timestamp: number, x: number, y = 0, button_pressed = false): CursorSnapshot => ({ timestamp, x, y, button_pressed, cursor_type: 'arrow' });

// 60 Hz samples from a list of [until, x(t)] pieces.
function track(pieces: [number, (t: number) => number][], pressed: (t: number) => boolean = () => false): CursorSnapshot[] {
  const out: CursorSnapshot[] = [];
  let t = 0;
  for (const [until, x] of pieces) {
    for (; t < until - 1e-9; t += 1 / 60) out.push(s(+t.toFixed(6), x(t), 100, pressed(t)));
  }
  return out;
}

beforeEach(() => {
  vi.spyOn(console, 'debug').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('upsampling', () => {
  it.each([
    [0.05, 2],
    [0.02, 0],
  ])('a gap of %s s gains %s samples at equal steps', (gap, added) => {
    const out = upsampleCursorSamples([s(0, 0, 0, false), s(gap, 30, 60, true)]);
    expect(out).toHaveLength(2 + added);
    if (added === 2) {
      expect(out.map((p) => p.x)).toEqual([0, 10, 20, 30]);
      expect(out[1]!.timestamp).toBeCloseTo(gap / 3, 12);
      expect(out[1]!.button_pressed).toBe(true);
    }
  });
});

describe('stops and moves', () => {
  it.each([
    ['low', 5],
    ['medium', 5],
    ['high', 10],
  ])('under %s a cursor drifting within %s px of where it stopped is drawn at that point', (preset, box) => {
    // Move right for 0.5 s, then wobble around x = 300 for a second.
    const samples = track([
      [0.5, (t) => t * 600],
      [1.5, (t) => 300 + box * Math.sin(t * 40)],
    ]);
    const p = processCursorData(samples, preset);
    const stop = p.segments!.at(-1)!;
    expect(stop.type).toBe('stationary');
    for (let t = stop.startTime + 0.05; t < 1.45; t += 0.05) {
      expect(smoothedCursorAt(p, t)!.position.x).toBe(stop.anchorX);
    }
  });

  it.each([
    ['medium', 1],
    ['low', 2],
  ])('a rest of 0.1 s between two moves under %s leaves %s move(s)', (preset, moves) => {
    const samples = track([
      [0.4, (t) => t * 500],
      [0.5, () => 200],
      [0.9, (t) => 200 + (t - 0.5) * 500],
    ]);
    const segments = processCursorData(samples, preset).segments!;
    const movesFound = segments.filter((seg) => seg.type === 'movement');
    expect(movesFound).toHaveLength(moves);
    // Either way the moves together still cover the whole path from the start to the end.
    expect(movesFound[0]!.startTime).toBe(0);
    expect(movesFound.at(-1)!.endTime).toBeGreaterThan(0.85);
  });

  it('replays a move with the eased tempo: under "high" 25 % in reads the path at 1.5625 %', () => {
    const samples = track([[1, (t) => t * 600]]);
    const p = processCursorData(samples, 'high');
    const seg = p.segments!.find((x) => x.type === 'movement')!;
    const d = seg.endTime - seg.startTime;
    const quarter = smoothedCursorAt(p, seg.startTime + 0.25 * d)!.position.x;
    const expected = smoothedCursorAt({ ...p, config: { ...p.config, easingIntensity: 0 } }, seg.startTime + 0.015625 * d)!.position.x;
    expect(quarter).toBeCloseTo(expected, 6);
    const middle = smoothedCursorAt(p, seg.startTime + 0.5 * d)!.position.x;
    const linearMiddle = smoothedCursorAt({ ...p, config: { ...p.config, easingIntensity: 0 } }, seg.startTime + 0.5 * d)!.position.x;
    expect(middle).toBeCloseTo(linearMiddle, 6);
  });

  it('answers the raw position while the button is held mid-move', () => {
    const samples = track([[1, (t) => t * 600 + 20 * Math.sin(t * 30)]], (t) => t > 0.4 && t < 0.6);
    const p = processCursorData(samples, 'high');
    const pressed = p.original.findIndex((x) => x.button_pressed);
    const sample = p.original[pressed + 3]!;
    expect(smoothedCursorAt(p, sample.timestamp)!.position).toMatchObject({ x: sample.x, button_pressed: true });
  });

  it('pins the ends: before the first sample the first smoothed point, after the last the last', () => {
    const p = processCursorData(track([[1, (t) => t * 600]]), 'medium');
    expect(smoothedCursorAt(p, -1)).toMatchObject({ position: { x: p.smoothedX![0] }, lastIndex: 0 });
    expect(smoothedCursorAt(p, 99)).toMatchObject({ position: { x: p.smoothedX!.at(-1) }, lastIndex: p.original.length - 1 });
  });
});

describe('what comes back unsmoothed', () => {
  it.each<[string, CursorSnapshot[], string, boolean]>([
    ['two samples under "high"', [s(0, 0), s(1, 100)], 'high', false],
    ['an unknown preset', [s(0, 0), s(0.5, 50), s(1, 100)], 'extreme', true],
    ['no samples', [], 'medium', false],
  ])('%s', (_, samples, preset, warned) => {
    const p: ProcessedCursorData = processCursorData(samples, preset);
    expect(p.segments).toBeUndefined();
    expect(p.preset).toBe(warned ? 'off' : preset);
    expect(vi.mocked(console.warn).mock.calls.length > 0).toBe(warned);
    if (warned) expect(vi.mocked(console.warn).mock.calls[0]![0]).toBe('[cursorSmoothing] Failed to process cursor data:');
    if (samples.length === 0) expect(smoothedCursorAt(p, 1)).toBeUndefined();
    else expect(smoothedCursorAt(p, 0.6)!.position.x).toBe(samples.at(-1)!.timestamp === 1 && samples.length === 2 ? 100 : 50);
  });

  it('puts samples that come out of order in time order first', () => {
    const p = processCursorData([s(0.2, 20), s(0, 0), s(0.1, 10), s(NaN, 5)], 'off');
    expect(p.original.map((x) => x.timestamp)).toEqual([0, 0.1, 0.2]);
  });
});

describe('nearest sample', () => {
  const r = [s(0, 0), s(1, 0), s(2, 0)];
  it.each([
    [0.5, 0, 1], // halfway: the later one
    [0.49, 0, 0],
    [1.6, 0, 2],
    [5, 0, 2],
    [-1, 0, 0],
    [1.5, 1, 2], // a hint at or before t is only a head start
    [0.2, 2, 0], // a hint after t is ignored
  ])('t = %s with hint %s answers %s', (t, hint, index) => {
    expect(nearestSampleIndex(r, t, hint)).toBe(index);
  });
});
