import { describe, expect, it } from 'vitest';
import type { SegmentSelection, TimelineLists } from '../timeline/edits';
import { createVideoSegment } from '../timeline/segments';
import type { TimelineTextSegment } from '../timeline/types';
import { createZoomSegment } from '../timeline/zoomSegments';
import type { SnapContext } from './dragGestures';
import { beginDrag, dragCommit, dragDelta, dragHasStarted, dragPreview, type Grip, type SegmentDrag } from './segmentDrag';
import type { Lane } from './laneSelection';

const text = (id: string, startTime: number, endTime: number): TimelineTextSegment => ({ id, startTime, endTime, enabled: true, content: id });

// Two video segments with a cut of the source between them (3..5 s of the source
// is left out), two texts and three zooms.
function makeLists(): TimelineLists {
  const a = { ...createVideoSegment(0, 3, 0), id: 'v1' };
  const b = { ...createVideoSegment(5, 8, 3), id: 'v2' };
  return {
    mainVideoSegments: [a, b],
    textSegments: [text('t1', 1, 2), text('t2', 3.5, 4.5), text('t3', 5, 5.5)],
    zoomSegments: [{ ...createZoomSegment(0, 1), id: 'z1' }, { ...createZoomSegment(2, 2.5), id: 'z2' }, { ...createZoomSegment(4, 5), id: 'z3' }],
  };
}
const none: SegmentSelection = { video: [], text: [], zoom: [] };
const off: SnapContext = { targets: [], threshold: 0.1, enabled: false };
const DURATION = 6;

function start(lane: Lane, id: string, grip?: Grip, selection = none, lists = makeLists()): SegmentDrag {
  const all = [...lists.mainVideoSegments, ...lists.textSegments, ...lists.zoomSegments];
  const drag = beginDrag({ lists, selection, lane, segment: all.find((s) => s.id === id)!, grip, playhead: 2.75, startX: 100 });
  if (!drag) throw new Error('no drag');
  return drag;
}
const preview = (drag: SegmentDrag, delta: number, snap = off, lists = makeLists()) =>
  dragPreview(drag, { delta, duration: DURATION, sourceDuration: 10, lists, snap });
const commit = (drag: SegmentDrag, delta: number, snap = off, lists = makeLists()) => dragCommit(drag, preview(drag, delta, snap, lists).result)(lists);

describe('a drag starts', () => {
  const two: SegmentSelection = { video: [], text: ['t1', 't2'], zoom: ['z1', 'z2'] };

  it.each<[Lane, string, Grip | undefined, SegmentSelection, string, string[]]>([
    ['video', 'v1', 'right', none, 'video-resize', []],
    ['text', 't1', undefined, none, 'move', []],
    ['text', 't1', undefined, { ...none, text: ['t1'] }, 'move', []],
    ['text', 't1', undefined, two, 'group', ['t1', 't2']],
    ['text', 't2', 'left', two, 'resize', []],
    ['zoom', 'z1', undefined, two, 'move', []],
    ['zoom', 'z1', 'left', none, 'resize', []],
  ])('on %s %s (grip %s) as a %s', (lane, id, grip, selection, kind, group) => {
    const drag = start(lane, id, grip, selection);
    expect(drag.kind).toBe(kind);
    expect((drag.group ?? []).map((s) => s.id)).toEqual(group);
  });

  it('nowhere on the body of a video segment: it moves only by its grips', () => {
    const lists = makeLists();
    expect(beginDrag({ lists, selection: none, lane: 'video', segment: lists.mainVideoSegments[0]!, playhead: 0, startX: 0 })).toBeNull();
  });

  it('with the snap targets of that moment, never the dragged segments own edges', () => {
    const ids = (drag: SegmentDrag) => drag.targets.map((t) => t.segmentId ?? t.type);
    expect(ids(start('video', 'v1', 'left'))).toEqual(['timeline-start', 't1', 't1', 'playhead', 'v2', 't2', 't2', 't3', 't3', 'v2']);
    expect(ids(start('text', 't1', undefined, { ...none, text: ['t1', 't2'] }))).not.toContain('t2');
    expect(start('text', 't1').targets.find((t) => t.type === 'playhead')?.time).toBe(2.75);
  });

  it.each([[false, 1, false], [false, -1.9, false], [false, 2, true], [false, -2, true], [true, 0, true]])(
    'moved before %s, dx %d px: started %s',
    (moved, dx, started) => expect(dragHasStarted(moved, dx)).toBe(started),
  );

  it('turns pixels into seconds by the lane width', () => {
    expect(dragDelta(100, 1000, 20)).toBe(2);
    expect(dragDelta(100, 0, 20)).toBe(0);
  });
});

describe('a drag previews from its snapshot and the total movement', () => {
  it.each<[Lane, string, Grip | undefined]>([['text', 't1', undefined], ['zoom', 'z2', undefined], ['zoom', 'z2', 'right'], ['text', 't2', 'left']])(
    '%s %s (grip %s) comes back to where it was at Δ 0',
    (lane, id, grip) => {
      const drag = start(lane, id, grip);
      const before = preview(drag, 0).places;
      preview(drag, 0.7);
      expect(preview(drag, 0).places).toEqual(before);
    },
  );

  it('holds a zoom between its neighbours', () => {
    const drag = start('zoom', 'z2');
    expect(preview(drag, 5).places).toEqual([{ lane: 'zoom', id: 'z2', startTime: 3.5, endTime: 4 }]);
    expect(preview(drag, -5).places).toEqual([{ lane: 'zoom', id: 'z2', startTime: 1, endTime: 1.5 }]);
  });

  it('holds a text inside the timeline', () => {
    expect(preview(start('text', 't3'), 10).places[0]).toMatchObject({ startTime: 5.5, endTime: 6 });
    expect(preview(start('text', 't1'), -10).places[0]).toMatchObject({ startTime: 0, endTime: 1 });
  });

  it('snaps a moved text to a video edge within the threshold, and not with snapping off', () => {
    const drag = start('text', 't1');
    const on: SnapContext = { targets: drag.targets, threshold: 0.1, enabled: true };
    const snapped = preview(drag, 0.95, on);
    expect(snapped.places[0]).toMatchObject({ startTime: 2, endTime: 3 });
    expect(snapped.target).toMatchObject({ type: 'video-segment-end', segmentId: 'v1' });
    expect(preview(drag, 0.95, { ...on, enabled: false })).toMatchObject({ target: null, places: [{ startTime: 1.95, endTime: 2.95 }] });
  });

  it('moves a group together, never before the timeline start', () => {
    const drag = start('text', 't1', undefined, { ...none, text: ['t1', 't2'] });
    const p = preview(drag, -5);
    expect(p.result).toEqual({ kind: 'group', offset: -1 });
    expect(p.places.map((s) => [s.id, s.startTime, s.endTime])).toEqual([['t1', 0, 1], ['t2', 2.5, 3.5]]);
  });

  it('ripples a video edge: the segments after it follow', () => {
    const drag = start('video', 'v1', 'right');
    const p = preview(drag, 1);
    expect(p.places.map((s) => [s.id, s.startTime, s.endTime])).toEqual([['v1', 0, 4], ['v2', 4, 7]]);
    // The source of the first segment ends where the second's begins.
    expect(preview(drag, 5).places.map((s) => s.endTime)).toEqual([5, 8]);
  });
});

describe('a drag writes the project once, on release', () => {
  it('places a moved text and leaves the others', () => {
    const out = commit(start('text', 't2'), 0.5);
    expect(out.textSegments!.map((s) => [s.id, s.startTime, s.endTime])).toEqual([['t1', 1, 2], ['t2', 4, 5], ['t3', 5, 5.5]]);
    expect(out).not.toHaveProperty('zoomSegments');
  });

  it('shifts every text of a group by the same offset', () => {
    const out = commit(start('text', 't1', undefined, { ...none, text: ['t1', 't3'] }), 0.25);
    expect(out.textSegments!.map((s) => s.startTime)).toEqual([1.25, 3.5, 5.25]);
  });

  it('keeps a resized zoom edge only where it lands inside no other zoom', () => {
    const drag = start('zoom', 'z1', 'right');
    expect(commit(drag, 0.5).zoomSegments!.find((z) => z.id === 'z1')).toMatchObject({ startTime: 0, endTime: 1.5 });
    // By the release another zoom has come to cover the new edge.
    const crowded = makeLists();
    crowded.zoomSegments[1] = { ...crowded.zoomSegments[1]!, startTime: 1.2, endTime: 2.5 };
    const write = dragCommit(drag, preview(drag, 0.5).result);
    expect(write(crowded).zoomSegments!.find((z) => z.id === 'z1')).toMatchObject({ startTime: 0, endTime: 1 });
  });

  it('writes the rippled lists of a video resize', () => {
    const out = commit(start('video', 'v1', 'right'), 1);
    expect(out.mainVideoSegments!.map((s) => [s.startTime, s.endTime, s.sourceStart, s.sourceEnd])).toEqual([[0, 4, 0, 4], [4, 7, 5, 8]]);
    expect(out.textSegments!.map((s) => s.startTime)).toEqual([1, 4.5, 6]);
  });
});
