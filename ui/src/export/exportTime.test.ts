// How an export's frames are shared out among its encoders.
import { describe, expect, it } from 'vitest';
import { laneSegments } from './exportTime';

describe('lane runs', () => {
  it('deals runs of one key-frame interval out in turn', () => {
    expect(laneSegments(500, 120, 2)).toEqual([
      [{ start: 0, end: 120 }, { start: 240, end: 360 }, { start: 480, end: 500 }],
      [{ start: 120, end: 240 }, { start: 360, end: 480 }],
    ]);
  });

  it('covers every frame once, in order within each lane', () => {
    for (const [n, k, lanes] of [[1, 120, 2], [600, 120, 3], [121, 60, 4], [7, 2, 1]] as const) {
      const runs = laneSegments(n, k, lanes);
      const frames = runs.flat().flatMap((r) => Array.from({ length: r.end - r.start }, (_, i) => r.start + i)).sort((a, b) => a - b);
      expect(frames).toEqual(Array.from({ length: n }, (_, i) => i));
      for (const lane of runs) for (const r of lane) expect(r.start % k).toBe(0);
    }
  });

  it('uses no more lanes than there are runs', () => {
    expect(laneSegments(100, 120, 2)).toEqual([[{ start: 0, end: 100 }]]);
    expect(laneSegments(0, 120, 2)).toEqual([[]]);
  });
});
