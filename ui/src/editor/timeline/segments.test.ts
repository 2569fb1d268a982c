import { describe, expect, it } from 'vitest';
import { text, times, video, zoom } from '../testing/fixtures';
import { changeSpeed, deleteSelection, removeGapEverywhere, restoreGapEverywhere, rippleResizeEdit, SpeedGesture } from './edits';
import { remapOverlaysForSpeed } from './overlays';
import {
  applySegmentSpeed,
  closeMicroGaps,
  findSourceGaps,
  resizeLimits,
  restoreSourceGap,
  rippleDeleteSegments,
  splitAtTimelineTime,
  splitSegmentAt,
} from './segments';
import { clampZoomTarget, nearestCursorSample, zoomsConnected } from './zoomSegments';

const lists = (v = [video(0, 5), video(5, 8), video(8, 10)], t = [text(6, 9)], z = [zoom(7.95, 8.05)]) => ({
  mainVideoSegments: v,
  textSegments: t,
  zoomSegments: z,
});

describe('split', () => {
  it.each([0, 10])('does nothing exactly at an edge (t = %s)', (t) => {
    const list = [video(0, 10)];
    expect(splitAtTimelineTime(list, t)).toEqual(list);
  });

  it('puts the source split speed times the timeline offset after the source start', () => {
    const seg = video(4, 9, 20, 30, 2);
    const [a, b] = splitSegmentAt([seg], seg.id, 5);
    expect([a!.sourceEnd, b!.sourceStart, a!.endTime, b!.startTime]).toEqual([22, 22, 5, 5]);
    expect(new Set([a!.id, b!.id, seg.id]).size).toBe(3);
  });
});

describe('ripple delete', () => {
  it('closes the hole and carries the overlays', () => {
    const l = lists();
    const out = deleteSelection(l, { video: [l.mainVideoSegments[1]!.id], text: [], zoom: [] });
    expect(times(out.mainVideoSegments)).toEqual([[0, 5], [5, 7]]);
    expect(times(out.textSegments)).toEqual([[5, 6]]);
    expect(out.zoomSegments).toEqual([]); // 0.05 s would be left
  });

  it('never deletes the last video segments but still deletes the selected overlays', () => {
    const l = lists();
    const out = deleteSelection(l, { video: l.mainVideoSegments.map((s) => s.id), text: [l.textSegments[0]!.id], zoom: [] });
    expect(out.mainVideoSegments).toEqual(l.mainVideoSegments);
    expect(out.textSegments).toEqual([]);
    expect(out.zoomSegments).toHaveLength(1);
  });

  it('keeps gaps that were already there', () => {
    const list = [video(0, 2), video(2, 4), video(6, 8)];
    expect(times(rippleDeleteSegments(list, [list[1]!.id]))).toEqual([[0, 2], [4, 6]]);
  });
});

describe('micro gaps', () => {
  it.each([
    [5e-7, 5],
    [0.01, 5.01],
  ])('a gap of %s puts the next start at %s and keeps its length', (gap, start) => {
    const out = closeMicroGaps([video(0, 5), video(5 + gap, 7 + gap)]);
    expect(out[1]!.startTime).toBeCloseTo(start, 9);
    expect(out[1]!.endTime - out[1]!.startTime).toBeCloseTo(2, 9);
  });
});

describe('speed', () => {
  it.each([
    [10, 4, 2.5],
    [0.2, 4, 0.1], // the floor
    [3, 0.5, 6],
  ])('a %s s stretch at speed %s lasts %s s and later segments follow', (len, speed, expected) => {
    const list = [video(0, len), video(len, len + 1)];
    const out = applySegmentSpeed(list, [list[0]!.id], speed);
    expect(out[0]!.endTime).toBeCloseTo(expected, 9);
    expect(out[1]!.startTime).toBeCloseTo(expected, 9);
    expect(out[1]!.endTime - out[1]!.startTime).toBeCloseTo(1, 9);
  });

  it.each([0, -2, NaN, Infinity])('refuses speed %s', (speed) => {
    const list = [video(0, 4)];
    expect(applySegmentSpeed(list, [list[0]!.id], speed)).toEqual(list);
    expect(changeSpeed(lists(list), [list[0]!.id], speed)).toEqual({});
  });

  // One change [2,6] -> [2,4] (speed 2), offset w = -2, scale 0.5 about 2.
  it.each([
    ['before the change', [0, 2], [0, 2]],
    ['after the change', [7, 8], [5, 6]],
    ['inside it', [3, 5], [2.5, 3.5]],
    ['over its start', [1, 4], [1, 3]],
    ['over its end', [4, 8], [3, 6]],
    ['around it', [1, 8], [1, 6]],
    ['squeezed below 0.1 s', [3, 3.15], null],
  ])('moves an overlay %s', (_, [s, e], expected) => {
    const change = { segmentId: 'x', originalStartTime: 2, originalEndTime: 6, newEndTime: 4 };
    const out = remapOverlaysForSpeed([text(s!, e!)], [change]);
    expect(expected === null ? out : times(out)).toEqual(expected === null ? [] : [expected]);
  });

  it('gives the same result for a gesture whatever values came before the last', () => {
    const l = lists([video(0, 4), video(4, 8)], [text(5, 7)], []);
    const ids = [l.mainVideoSegments[0]!.id];
    const gesture = new SpeedGesture();
    let current = l;
    for (const speed of [1.25, 1.5, 3, 0.5, 2]) current = { ...current, ...gesture.apply(current, ids, speed) };
    expect(current).toEqual({ ...l, ...changeSpeed(l, ids, 2) });
    expect(times(current.textSegments)).toEqual([[3, 5]]);
  });
});

describe('source gaps', () => {
  it('lists the missing stretch and restoring it merges equal neighbours', () => {
    const list = [video(0, 5, 0), video(5, 10, 8)];
    const gaps = findSourceGaps(list, 13);
    expect(gaps).toEqual([{ id: 'gap-5.000-8.000', sourceStart: 5, sourceEnd: 8, timelinePosition: 5 }]);
    const out = restoreSourceGap(list, gaps[0]!);
    expect(out).toHaveLength(1);
    expect([out[0]!.startTime, out[0]!.endTime, out[0]!.sourceStart, out[0]!.sourceEnd]).toEqual([0, 13, 0, 13]);
  });

  it.each([
    ['before the first, which grows backwards', [video(0, 5, 2)], 10, 0, [[0, 7]], [[2, 5], [7, 9]]],
    ['after the last, which grows forwards', [video(0, 5, 0)], 8, 1, [[0, 8]], [[0, 3], [8, 10]]],
  ])('restores a gap %s', (_, list, duration, which, expected, textAfter) => {
    const gap = findSourceGaps(list, duration)[which === 0 ? 0 : findSourceGaps(list, duration).length - 1]!;
    const out = restoreGapEverywhere({ mainVideoSegments: list, textSegments: [text(0, 3), text(5, 7)], zoomSegments: [] }, gap);
    expect(times(out.mainVideoSegments)).toEqual(expected);
    expect(times(out.textSegments)).toEqual(textAfter);
  });

  it('inserts a speed-1 segment for a gap that touches no edge', () => {
    const list = [video(0, 2, 0), video(2, 4, 6)];
    const gap = { id: 'g', sourceStart: 3, sourceEnd: 4, timelinePosition: 2 };
    const out = restoreSourceGap(list, gap);
    expect(times(out)).toEqual([[0, 2], [2, 3], [3, 5]]);
    expect(out[1]!.speed).toBe(1);
  });

  it('removing a timeline gap moves only what lies after it', () => {
    const out = removeGapEverywhere({ mainVideoSegments: [video(0, 10)], textSegments: [text(14, 15), text(10.5, 11)], zoomSegments: [] }, 10, 2);
    expect(times(out.textSegments)).toEqual([[10.5, 11], [12, 13]]);
  });
});

describe('ripple resize', () => {
  it('trimming 1 s of source from the start at speed 2 pulls everything after it 0.5 s left', () => {
    const list = [video(0, 5, 10, 20, 2), video(5, 7, 30)];
    const limits = resizeLimits(list, list[0]!.id, 40);
    const out = rippleResizeEdit({ mainVideoSegments: list, textSegments: [text(6, 7)], zoomSegments: [zoom(1, 2)] }, list[0]!.id, 'start', 0.5, limits);
    expect(times(out.mainVideoSegments!)).toEqual([[0, 4.5], [4.5, 6.5]]);
    expect(out.mainVideoSegments![0]!.sourceStart).toBe(11);
    expect(times(out.textSegments!)).toEqual([[5.5, 6.5]]);
    expect(times(out.zoomSegments!)).toEqual([[1, 2]]);
  });

  it('an end cannot grow past the next stretch of the source', () => {
    const list = [video(0, 5, 0), video(5, 8, 6)];
    const out = rippleResizeEdit({ mainVideoSegments: list, textSegments: [], zoomSegments: [] }, list[0]!.id, 'end', 3, resizeLimits(list, list[0]!.id, 20));
    expect(out.mainVideoSegments![0]!.sourceEnd).toBe(6);
    expect(times(out.mainVideoSegments!)).toEqual([[0, 6], [6, 9]]);
  });
});

describe('zoom helpers', () => {
  it.each([
    [1.2, true],
    [1.3, false],
    [-0.5, true],
  ])('zooms with a gap of %s s are connected: %s', (gap, connected) => {
    expect(zoomsConnected(zoom(0, 0.5), zoom(0.5 + gap, 5))).toBe(connected);
  });

  it('keeps the zoomed view inside the frame', () => {
    const { x, y } = clampZoomTarget(0.1, 0.95, 1.5);
    expect(x).toBeCloseTo(1 / 3, 9);
    expect(y).toBeCloseTo(2 / 3, 9);
  });

  it('the earlier of two equally close samples wins', () => {
    const samples = [{ timestamp: 1 }, { timestamp: 2 }];
    expect(nearestCursorSample(samples, 1.5)).toBe(samples[0]);
    expect(nearestCursorSample(samples, 1.6)).toBe(samples[1]);
    expect(nearestCursorSample([], 1)).toBeNull();
  });
});

describe('a damaged document', () => {
  it('keeps NaN, zero-length and overlapping segments from spreading NaN', () => {
    const bad = { ...video(3, 4), startTime: NaN };
    const list = [video(0, 2), video(2, 2), video(1.5, 3), bad];
    for (const out of [
      rippleDeleteSegments(list, [list[1]!.id]),
      applySegmentSpeed(list, [list[0]!.id], 2),
      restoreSourceGap(list, { id: 'g', sourceStart: 8, sourceEnd: 9, timelinePosition: 3 }),
    ]) {
      expect(out.every((s) => Number.isFinite(s.startTime) && Number.isFinite(s.endTime))).toBe(true);
    }
    expect(findSourceGaps(list, 10).every((g) => Number.isFinite(g.sourceStart) && Number.isFinite(g.sourceEnd))).toBe(true);
  });
});
