import { describe, expect, it } from 'vitest';
import { createVideoSegment } from '../timeline/segments';
import { createZoomSegment } from '../timeline/zoomSegments';
import { withZoomLevel, zoomFrameTime } from './zoomSettings';

describe('zoom level', () => {
  it('re-clamps each selected target for the new level', () => {
    const a = createZoomSegment(0, 2, { targetX: 0.9, targetY: 0.5 });
    const b = createZoomSegment(3, 4, { targetX: 0.1, targetY: 0.95, level: 1.5 });
    const out = withZoomLevel([a, b], [a.id], 4);
    expect(out[0]).toMatchObject({ level: 4, targetX: 0.875, targetY: 0.5 });
    expect(out[1]).toBe(b);
  });
});

describe('still frame time', () => {
  const v1 = { ...createVideoSegment(10, 14, 0), speed: 2, endTime: 2 };
  const v2 = createVideoSegment(20, 24, 5);
  it.each([
    [0, 2, 12], // middle 1 s at speed 2 from source 10
    [5, 7, 21],
    [2, 4, 3], // over the gap between 2 and 5
  ])('zoom %d..%d takes its frame at %d', (start, end, want) => {
    expect(zoomFrameTime({ startTime: start, endTime: end }, [v1, v2])).toBeCloseTo(want);
  });
});
