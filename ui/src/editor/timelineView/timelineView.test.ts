import { describe, expect, it } from 'vitest';
import { createVideoSegment } from '../timeline/segments';
import { createZoomSegment } from '../timeline/zoomSegments';
import { duplicatePlace, newTextAt, newZoomAt, zoomConflicts, zoomMoveBounds } from './laneEdits';
import { collectSnapTargets, findEdgeSnap, findRangeSnap, findSnap, snapThresholdSeconds } from './snapping';
import { formatRulerTime, formatTimecode, initialZoomLevel, rulerSpacing, rulerTicks, waveformPointBudget, zoomBarThumb } from './timelineScale';

describe('timeline scales', () => {
  it.each([[5, 1], [10, 1], [60, 6], [300, 20], [1000, 20]])('a %d s timeline opens at level %d', (d, level) => {
    expect(initialZoomLevel(d)).toBe(level);
  });

  it('spaces the ruler by the span in view', () => {
    expect(rulerSpacing(8)).toEqual({ major: 2, minor: 0.5 });
    expect(rulerSpacing(4)).toEqual({ major: 1, minor: 0.25 });
    expect(rulerSpacing(15)).toEqual({ major: 5, minor: 1 });
    expect(rulerSpacing(300)).toEqual({ major: 30, minor: 5 });
    const ticks = rulerTicks(8, 1);
    expect(ticks.filter((t) => t.major).map((t) => formatRulerTime(t.time, false))).toEqual(['0:00', '0:02', '0:04', '0:06', '0:08']);
    expect(ticks).toHaveLength(17);
  });

  it('writes times as the toolbar and ruler show them', () => {
    expect(formatTimecode(5.25)).toBe('0:05.25');
    expect(formatTimecode(65.5)).toBe('1:05.50');
    expect(formatRulerTime(65.5, true)).toBe('1:05.5');
    expect(formatRulerTime(65, true)).toBe('1:05');
  });

  it('gives waveforms and the zoom bar their sizes', () => {
    expect([1, 2, 3, 5, 6, 20].map(waveformPointBudget)).toEqual([80, 80, 150, 150, 300, 300]);
    expect(zoomBarThumb(20, 1)).toEqual({ width: 5, left: 95 });
    expect(zoomBarThumb(2, 0.5)).toEqual({ width: 50, left: 25 });
  });
});

describe('snapping', () => {
  const video = [createVideoSegment(0, 4, 0), createVideoSegment(6, 10, 4)];
  const text = [{ id: 't', startTime: 2, endTime: 3, enabled: true, content: 'a' }, { id: 'off', startTime: 5.5, endTime: 7, enabled: false, content: 'b' }];
  const targets = collectSnapTargets(video, text, 1.2);

  it('collects video and enabled text edges, the playhead and the start, in time order', () => {
    expect(targets.map((t) => t.time)).toEqual([0, 0, 1.2, 2, 3, 4, 4, 8]);
    expect(targets.some((t) => t.segmentId === 'off')).toBe(false);
    expect(collectSnapTargets(video, text, 1, [], ['t']).some((t) => t.segmentId === 't')).toBe(false);
  });

  it('jumps to an edge 9 px away but not to one 11 px away', () => {
    // 100 px a second.
    const threshold = snapThresholdSeconds(10, 1000, 10);
    expect(threshold).toBeCloseTo(0.1);
    expect(findSnap(2.09, targets, threshold)).toMatchObject({ snapped: true, snappedTime: 2 });
    expect(findSnap(2.11, targets, threshold)).toMatchObject({ snapped: false, snappedTime: 2.11 });
    expect(snapThresholdSeconds(10, 0, 10)).toBe(0.1);
  });

  it('never snaps a right edge to the timeline start', () => {
    const bare = collectSnapTargets([], [], 5);
    expect(findEdgeSnap(0.05, 'right', bare, 0.1).snapped).toBe(false);
    expect(findEdgeSnap(0.05, 'left', bare, 0.1)).toMatchObject({ snapped: true, snappedTime: 0 });
  });

  it('snaps a moved range by its closer edge, the start on a tie', () => {
    expect(findRangeSnap(1.95, 2.97, targets, 0.1)).toMatchObject({ edge: 'end', deltaTime: expect.closeTo(0.03) });
    const even = collectSnapTargets([], [{ id: 'a', startTime: 0.75, endTime: 1.75, enabled: true, content: 'x' }], 9);
    expect(findRangeSnap(0.5, 1.5, even, 0.25)).toMatchObject({ edge: 'start', deltaTime: 0.25 });
  });
});

describe('overlay lane edits', () => {
  const zooms = [createZoomSegment(3, 5), createZoomSegment(8, 10)];

  it('refuses a new zoom that would overlap, 1 s before an existing one', () => {
    expect(newZoomAt(zooms, 2, 20)).toBeNull();
    expect(newZoomAt(zooms, 0.5, 20)).toMatchObject({ startTime: 0.5, endTime: 2, level: 1.5, easing: 'ease-out-circ' });
    expect(newZoomAt(zooms, 19, 20)).toMatchObject({ endTime: 20 });
    expect(zoomConflicts(zooms, 2.5, 12)).toBe(true);
  });

  it('places a duplicate after the original and refuses when the timeline has no room', () => {
    expect(duplicatePlace(zooms, zooms[0]!, 20)).toEqual({ startTime: 5, endTime: 7 });
    expect(duplicatePlace(zooms, zooms[1]!, 10)).toBeNull();
    const tight = [createZoomSegment(0, 5), createZoomSegment(5, 10)];
    expect(duplicatePlace(tight, tight[0]!, 10)).toBeNull();
  });

  it('bounds a zoom move by its neighbours', () => {
    expect(zoomMoveBounds([...zooms, createZoomSegment(12, 13)], zooms[1]!, 20)).toEqual({ lower: 5, upper: 12 });
  });

  it('sizes new text to the video', () => {
    expect(newTextAt(18, 20, 720)).toMatchObject({ startTime: 18, endTime: 20, content: '', style: { fontSize: 32 } });
    expect(newTextAt(0, 20, null).style?.fontSize).toBe(48);
  });
});
