import { describe, expect, it } from 'vitest';
import { deleteSelection } from './edits';
import { playheadWithin } from './playhead';
import { timelineDuration } from './timeMapping';
import { createVideoSegment } from './segments';

describe('the playhead after the timeline changes', () => {
  it.each([
    ['inside', 3, 8.01, null],
    ['at the very end', 8.01, 8.01, null],
    ['past the new end', 9.29, 8.01, 8.009],
    ['on an empty timeline', 2, 0, 0],
    ['before the start', -1, 8, 0],
    ['not a number', Number.NaN, 8, 0],
  ])('%s', (_, time, end, expected) => {
    const moved = playheadWithin(time, end);
    if (expected === null) expect(moved).toBeNull();
    else expect(moved).toBeCloseTo(expected, 9);
  });

  it('deleting the last segment under the playhead leaves it on the new last frame', () => {
    const first = createVideoSegment(0, 8.01, 0);
    const last = createVideoSegment(8.01, 10, 8.01);
    const lists = deleteSelection({ mainVideoSegments: [first, last], textSegments: [], zoomSegments: [] }, { video: [last.id], text: [], zoom: [] });
    const end = timelineDuration(lists.mainVideoSegments, lists.textSegments);
    const moved = playheadWithin(9.29, end)!;
    expect(moved).toBeLessThan(end);
    expect(moved).toBeGreaterThanOrEqual(lists.mainVideoSegments.at(-1)!.startTime);
  });
});
