// A drag on a timeline segment as data, after tldraw's Translating state: at
// pointer-down a snapshot of what is dragged and of the snap targets of that
// moment; on every move the preview, recomputed from the snapshot and the total
// pointer movement (never step by step); on release the one project write, so
// the gesture is one undo step. The view only places elements and listens to
// the pointer.
//
//   Grip, SegmentDrag, DragResult, DragPreview, DRAG_START_PX, beginDrag, dragHasStarted,
//   dragDelta, dragPreview, dragCommit
import { rippleResizeEdit, type SegmentSelection, type TimelineLists } from '../timeline/edits';
import { resizeLimits } from '../timeline/segments';
import type { OverlaySegment, VideoSegment, ZoomSegment } from '../timeline/types';
import { moveGroup, moveOverlay, resizeOverlay, snapVideoEdge, zoomResizeAllowed, zoomResizeBounds, type SnapContext } from './dragGestures';
import { zoomMoveBounds } from './laneEdits';
import type { Lane } from './laneSelection';
import { collectSnapTargets, type SnapTarget } from './snapping';

export type Grip = 'left' | 'right';

export interface SegmentDrag {
  // move: one text or zoom; group: the selected texts together; resize: an
  // overlay's edge; video-resize: a video segment's edge, rippling what follows.
  kind: 'move' | 'group' | 'resize' | 'video-resize';
  lane: Lane;
  id: string;
  side?: Grip;
  startX: number;
  original: OverlaySegment;
  group?: OverlaySegment[];
  targets: SnapTarget[];
}

export type DragResult =
  | { kind: 'group'; offset: number }
  | { kind: 'video-resize'; lists: Partial<TimelineLists> }
  | { kind: 'placed'; startTime: number; endTime: number };

export interface DragPreview {
  result: DragResult;
  // Where each affected item is drawn meanwhile.
  places: { lane: Lane; id: string; startTime: number; endTime: number }[];
  target: SnapTarget | null;
}

// A press turns into a drag once the pointer has moved this far.
export const DRAG_START_PX = 2;

// The drag a press starts, or null: a video segment moves only by its grips.
export function beginDrag(args: {
  lists: TimelineLists;
  selection: SegmentSelection;
  lane: Lane;
  segment: OverlaySegment;
  grip?: Grip;
  playhead: number;
  startX: number;
}): SegmentDrag | null {
  const { lists, selection, lane, segment, grip } = args;
  let kind: SegmentDrag['kind'] = grip ? 'resize' : 'move';
  let group: OverlaySegment[] | undefined;
  if (lane === 'video') {
    if (!grip) return null;
    kind = 'video-resize';
  } else if (lane === 'text' && !grip && selection.text.includes(segment.id) && selection.text.length > 1) {
    kind = 'group';
    group = lists.textSegments.filter((s) => selection.text.includes(s.id));
  }
  // A segment never snaps to its own edges.
  const excludedText = lane === 'text' ? (group ?? [segment]).map((s) => s.id) : [];
  const excludedVideo = lane === 'video' ? [segment.id] : [];
  return {
    kind, lane, id: segment.id, side: grip, startX: args.startX, original: segment, group,
    targets: collectSnapTargets(lists.mainVideoSegments, lists.textSegments, args.playhead, excludedVideo, excludedText),
  };
}

export function dragHasStarted(alreadyMoved: boolean, dx: number): boolean {
  return alreadyMoved || Math.abs(dx) >= DRAG_START_PX;
}

// The pointer's movement in seconds on a lane `laneWidth` pixels wide.
export function dragDelta(dx: number, laneWidth: number, duration: number): number {
  return laneWidth > 0 ? (dx / laneWidth) * duration : 0;
}

// The drag's state after a total movement of `delta` seconds; `lists` are the
// project's lists (unchanged while the drag runs).
export function dragPreview(
  drag: SegmentDrag,
  frame: { delta: number; duration: number; sourceDuration: number; lists: TimelineLists; snap: SnapContext },
): DragPreview {
  const { delta, duration, lists, snap } = frame;
  if (drag.kind === 'group' && drag.group) {
    const { offset, target } = moveGroup(drag.group, delta, snap);
    return {
      result: { kind: 'group', offset },
      places: drag.group.map((s) => ({ lane: 'text' as const, id: s.id, startTime: s.startTime + offset, endTime: s.endTime + offset })),
      target,
    };
  }
  if (drag.kind === 'video-resize') {
    const seg = drag.original as VideoSegment;
    const side = drag.side!;
    const edge = snapVideoEdge(seg, side, delta, snap);
    const limits = resizeLimits(lists.mainVideoSegments, seg.id, frame.sourceDuration);
    // A left trim keeps the segment's place: the source moves the other way.
    const out = rippleResizeEdit(lists, seg.id, side === 'left' ? 'start' : 'end', edge.delta, limits);
    return {
      result: { kind: 'video-resize', lists: out },
      places: (out.mainVideoSegments ?? []).map((s) => ({ lane: 'video' as const, id: s.id, startTime: s.startTime, endTime: s.endTime })),
      target: edge.target,
    };
  }
  const original = drag.original;
  let placed;
  if (drag.kind === 'move') {
    const bounds = drag.lane === 'zoom' ? zoomMoveBounds(lists.zoomSegments, original as ZoomSegment, duration) : { lower: 0, upper: duration };
    placed = moveOverlay(original, delta, bounds.lower, bounds.upper, snap);
  } else {
    const bounds = drag.lane === 'zoom' ? zoomResizeBounds(lists.zoomSegments, original as ZoomSegment) : {};
    placed = resizeOverlay(original, drag.side!, delta, duration, snap, bounds);
  }
  return {
    result: { kind: 'placed', startTime: placed.startTime, endTime: placed.endTime },
    places: [{ lane: drag.lane, id: drag.id, startTime: placed.startTime, endTime: placed.endTime }],
    target: placed.target,
  };
}

// The project write of a finished drag, applied to the project as it is then.
// A zoom edge that would land inside another zoom is not kept.
export function dragCommit(drag: SegmentDrag, result: DragResult): (lists: TimelineLists) => Partial<TimelineLists> {
  if (result.kind === 'group') {
    const moved = new Map((drag.group ?? []).map((s) => [s.id, s]));
    return (p) => ({
      textSegments: p.textSegments.map((s) => {
        const before = moved.get(s.id);
        return before ? { ...s, startTime: before.startTime + result.offset, endTime: before.endTime + result.offset } : s;
      }),
    });
  }
  if (result.kind === 'video-resize') return () => result.lists;
  const { startTime, endTime } = result;
  if (drag.lane === 'zoom') {
    return (p) => ({
      zoomSegments: p.zoomSegments.map((z) => {
        if (z.id !== drag.id) return z;
        if (drag.kind === 'resize') {
          const edge = drag.side === 'left' ? startTime : endTime;
          if (!zoomResizeAllowed(p.zoomSegments, z.id, edge, drag.side!)) return z;
        }
        return { ...z, startTime, endTime };
      }),
    });
  }
  return (p) => ({ textSegments: p.textSegments.map((s) => (s.id === drag.id ? { ...s, startTime, endTime } : s)) });
}
