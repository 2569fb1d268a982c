import { describe, expect, it } from 'vitest';
import type { SegmentSelection, TimelineLists } from '../timeline/edits';
import { createVideoSegment } from '../timeline/segments';
import { createZoomSegment } from '../timeline/zoomSegments';
import {
  bandSelection, canDeleteSelection, crossedSegments, overlayClickSelection, rubberBandStarted, videoClickSelection, type Lane,
} from './laneSelection';

const some: SegmentSelection = { video: ['v1'], text: ['t1'], zoom: ['z1'] };

describe('a click selects', () => {
  it('a video segment alone, or toggles it with Shift and keeps the rest', () => {
    expect(videoClickSelection(some, 'v2', false)).toEqual({ video: ['v2'], text: [], zoom: [] });
    expect(videoClickSelection(some, 'v2', true)).toEqual({ ...some, video: ['v1', 'v2'] });
    expect(videoClickSelection(some, 'v1', true)).toEqual({ ...some, video: [] });
  });

  it.each<['text' | 'zoom', boolean, SegmentSelection]>([
    ['text', false, { video: [], text: ['x'], zoom: [] }],
    ['zoom', false, { video: [], text: [], zoom: ['x'] }],
    ['text', true, { ...some, text: ['t1', 'x'] }],
    ['zoom', true, { ...some, zoom: ['z1', 'x'] }],
  ])('an overlay on the %s lane (toggle %s)', (lane, toggle, expected) => {
    expect(overlayClickSelection(some, lane, 'x', toggle)).toEqual(expected);
    if (toggle) expect(overlayClickSelection(expected, lane, 'x', true)).toEqual(some);
  });
});

describe('a rubber band', () => {
  const lists: TimelineLists = {
    mainVideoSegments: [{ ...createVideoSegment(0, 2, 0), id: 'v1' }, { ...createVideoSegment(2, 4, 2), id: 'v2' }],
    textSegments: [{ id: 't1', startTime: 1, endTime: 3, enabled: true, content: 'a' }],
    zoomSegments: [{ ...createZoomSegment(3, 4), id: 'z1' }],
  };
  const lanes = (...touched: Lane[]) => (lane: Lane) => touched.includes(lane);
  const empty: SegmentSelection = { video: [], text: [], zoom: [] };

  it('selects what it crosses, and not what it only touches', () => {
    expect(crossedSegments(lists.mainVideoSegments, 2, 2.5)).toEqual(['v2']);
    expect(crossedSegments(lists.mainVideoSegments, 1.5, 2.5)).toEqual(['v1', 'v2']);
    expect(crossedSegments(lists.zoomSegments, 0, 3)).toEqual([]);
  });

  it('on the lanes it touches only', () => {
    expect(bandSelection(lists, 1.5, 3.5, lanes('video', 'zoom'), false, some)).toEqual({ video: ['v1', 'v2'], text: [], zoom: ['z1'] });
    expect(bandSelection(lists, 1.5, 3.5, lanes(), false, some)).toEqual(empty);
  });

  it('adds to what was selected before when Shift is held, each id once', () => {
    expect(bandSelection(lists, 0, 1, lanes('video', 'text'), true, some)).toEqual({ video: ['v1'], text: ['t1'], zoom: ['z1'] });
    expect(bandSelection(lists, 2.5, 4, lanes('video'), true, some)).toEqual({ ...some, video: ['v1', 'v2'] });
  });

  it.each([[5, 5, false], [-5, 0, false], [6, 0, true], [0, -6, true]])('starts after %d, %d px: %s', (dx, dy, started) => {
    expect(rubberBandStarted(dx, dy)).toBe(started);
  });
});

describe('delete', () => {
  it.each<[SegmentSelection, number, boolean]>([
    [{ video: [], text: [], zoom: [] }, 3, false],
    [{ video: ['a'], text: [], zoom: [] }, 3, true],
    [{ video: ['a', 'b', 'c'], text: [], zoom: [] }, 3, false],
    [{ video: ['a', 'b', 'c'], text: ['t'], zoom: [] }, 3, true],
    [{ video: [], text: [], zoom: ['z'] }, 1, true],
  ])('of %j with %d video segments has work: %s', (selection, count, expected) => {
    expect(canDeleteSelection(selection, count)).toBe(expected);
  });
});
