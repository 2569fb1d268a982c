import { describe, expect, it } from 'vitest';
import { createVideoSegment } from '../timeline/segments';
import { createZoomSegment } from '../timeline/zoomSegments';
import { pct, placeStyle, splitAllowed, timeInSegment, timelineGaps, zoomConnections } from './laneLayout';

describe('lane layout', () => {
  it('places by share of the timeline, and an empty timeline at 0', () => {
    expect(pct(2.5, 10)).toBe(25);
    expect(pct(2.5, 0)).toBe(0);
    expect(placeStyle({ startTime: 2.5, endTime: 5 }, 10)).toEqual({ left: 'calc(25% + 1px)', width: 'calc(25% - 2px)' });
  });

  it('finds the gaps between video segments and after the last one, in any order', () => {
    const segments = [createVideoSegment(0, 1, 5), createVideoSegment(0, 2, 2), createVideoSegment(0, 1, 1)];
    expect(timelineGaps(segments, 8)).toEqual([{ start: 0, duration: 1 }, { start: 4, duration: 1 }, { start: 6, duration: 2 }]);
    expect(timelineGaps([createVideoSegment(0, 4, 0), createVideoSegment(0, 2, 4 + 1e-7)], 6 + 1e-7)).toEqual([]);
  });

  it('links zooms whose gap their easing bridges', () => {
    const eased = (start: number, end: number) => createZoomSegment(start, end, { easeIn: 0.5, easeOut: 0.5 });
    expect(zoomConnections([eased(5, 6), eased(0, 1), eased(1.5, 2)])).toEqual([{ from: 1, to: 1.5 }]);
    // Touching zooms play as one already: no link is drawn.
    expect(zoomConnections([eased(0, 1), eased(1, 2)])).toEqual([]);
  });

  it.each([[0.5, true], [0.05, false], [1.95, false], [1.9, true]])('a split of 0..2 at %d is allowed: %s', (at, allowed) => {
    expect(splitAllowed({ startTime: 0, endTime: 2 }, at)).toBe(allowed);
  });

  it('reads a click across a segment as a time in it', () => {
    expect(timeInSegment({ startTime: 2, endTime: 6 }, 0.25)).toBe(3);
    expect(timeInSegment({ startTime: 2, endTime: 6 }, 1.5)).toBe(8);
  });
});
