import { describe, expect, it } from 'vitest';
import { video } from '../testing/fixtures';
import { applySegmentSpeed } from './segments';
import { buildSegmentIndex, findSegmentBySourceTime, sourceTimeAt, timelineDuration, timelineTimeAtSource, timelineToSourceTime } from './timeMapping';

describe('the one timeline-to-source mapping', () => {
  // A 0.2 s stretch at speed 4 is held at 0.1 s on the timeline though it plays in 0.05 s.
  const [floor] = applySegmentSpeed([video(0, 0.2, 10, 10.2)], [], 1).map((s) => ({ ...s }));
  const held = applySegmentSpeed([floor!], [floor!.id], 4)[0]!;

  it('the picture and the cursor ask the same source time on a segment held at the floor', () => {
    for (const t of [0, 0.02, 0.04, 0.06, 0.08, 0.099]) {
      const picture = timelineToSourceTime([held], t)!.sourceTime;
      expect(picture).toBeCloseTo(sourceTimeAt(held, t), 12);
      // The proportional form drifts from the speed form here (it would show 10.16 at 0.08).
      expect(picture).toBeCloseTo(Math.min(10.2, 10 + t * 4), 12);
    }
  });

  it('maps back within the source tolerance and past the segment end', () => {
    const segs = [video(0, 5, 0), video(5, 10, 8)];
    const hit = findSegmentBySourceTime(buildSegmentIndex(segs).sortedBySource, 5.0005)!;
    expect(hit.segment).toBe(segs[0]);
    expect(hit.timelineTime).toBeCloseTo(5.0005, 9);
    expect(findSegmentBySourceTime(buildSegmentIndex(segs).sortedBySource, 6.5)).toBeNull();
    expect(timelineTimeAtSource(segs[1]!, 10)).toBeCloseTo(7, 9);
  });

  it('answers nothing in a timeline gap, past the end and for NaN', () => {
    const segs = [video(0, 2), video(3, 4)];
    expect([2.5, 4, NaN].map((t) => timelineToSourceTime(segs, t))).toEqual([null, null, null]);
  });

  it('text past the last video segment lengthens the timeline, hidden text does not', () => {
    const t = (endTime: number, content: string, enabled = true) => ({ id: 'x', startTime: 0, endTime, content, enabled });
    expect(timelineDuration([video(0, 5)], [t(7, 'hi'), t(9, '  '), t(11, 'x', false)])).toBe(7);
  });
});
