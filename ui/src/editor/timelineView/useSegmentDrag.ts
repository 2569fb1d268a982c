// The pointer side of a segment drag (the maths is segmentDrag.ts): listens to
// the window from press to release, places the dragged items and the snap line
// by style while it runs, writes the project once at the end. Alt held (or
// pressed during the drag) switches snapping off.
import { useSetAtom } from 'jotai';
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { projectPatch } from '../state/cells';
import type { OverlaySegment } from '../timeline/types';
import type { SnapContext } from './dragGestures';
import { placeStyle } from './laneLayout';
import { followPointer } from './pointerGesture';
import type { Lane } from './laneSelection';
import { beginDrag, dragCommit, dragDelta, dragHasStarted, dragPreview, type DragResult, type Grip, type SegmentDrag } from './segmentDrag';
import { SNAP_PIXELS, snapThresholdSeconds, type SnapTarget } from './snapping';
import { listsOf, type TimelineNow } from './timelineNow';
import type { TimelineLines } from './useTimelineLines';

interface Running {
  gesture: SegmentDrag;
  moved: boolean;
  result?: DragResult;
}

export function useSegmentDrag(args: {
  now: RefObject<TimelineNow>;
  lines: TimelineLines;
  contentRef: RefObject<HTMLDivElement | null>;
  disabled: boolean;
  sourceDuration: number;
}) {
  const { now, lines, contentRef, disabled, sourceDuration } = args;
  const patch = useSetAtom(projectPatch);
  const drag = useRef<Running | null>(null);
  const [resizingId, setResizingId] = useState<string | null>(null);
  const swallowClick = useRef(false);
  const altHeld = useRef(false);
  const { showSnap, snapRef } = lines;

  useEffect(() => {
    const down = (e: KeyboardEvent) => {
      if (e.key !== 'Alt') return;
      altHeld.current = true;
      if (snapRef.current) snapRef.current.style.display = 'none';
    };
    const up = (e: KeyboardEvent) => {
      if (e.key === 'Alt') altHeld.current = false;
    };
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
    };
  }, [snapRef]);

  const element = (lane: Lane, id: string) =>
    contentRef.current?.querySelector<HTMLElement>(`[data-segment-type="${lane}"][data-segment-id="${CSS.escape(id)}"]`) ?? null;

  const snapContext = (targets: SnapTarget[], ev: { altKey: boolean }): SnapContext => ({
    targets,
    threshold: snapThresholdSeconds(SNAP_PIXELS, lines.widthRef.current, now.current.duration),
    enabled: !ev.altKey && !altHeld.current,
  });

  const onDragMove = (ev: PointerEvent) => {
    const d = drag.current;
    if (!d) return;
    const dx = ev.clientX - d.gesture.startX;
    if (!dragHasStarted(d.moved, dx)) return;
    d.moved = true;
    const duration = now.current.duration;
    const preview = dragPreview(d.gesture, {
      delta: dragDelta(dx, lines.widthRef.current, duration),
      duration,
      sourceDuration,
      lists: listsOf(now.current.project),
      snap: snapContext(d.gesture.targets, ev),
    });
    d.result = preview.result;
    for (const place of preview.places) {
      const el = element(place.lane, place.id);
      if (el) Object.assign(el.style, placeStyle(place, duration));
    }
    showSnap(preview.target);
  };

  const onDragUp = () => {
    const d = drag.current;
    drag.current = null;
    showSnap(null);
    setResizingId(null);
    if (!d || !d.moved || d.result === undefined) return;
    // The click that ends a drag on an overlay selects nothing.
    if (d.gesture.lane !== 'video') swallowClick.current = true;
    const write = dragCommit(d.gesture, d.result);
    patch((p) => write(listsOf(p)));
  };

  const startDrag = (e: ReactPointerEvent, lane: Lane, segment: OverlaySegment, grip?: Grip) => {
    if (e.button !== 0 || disabled) return;
    e.stopPropagation();
    const { project, selection } = now.current;
    const gesture = beginDrag({ lists: listsOf(project), selection, lane, segment, grip, playhead: lines.playheadTime(), startX: e.clientX });
    if (!gesture) return;
    if (gesture.kind === 'video-resize') setResizingId(segment.id);
    drag.current = { gesture, moved: false };
    followPointer(onDragMove, onDragUp);
  };

  // True once: the click that follows a finished overlay drag.
  const takeSwallowedClick = () => {
    const swallowed = swallowClick.current;
    swallowClick.current = false;
    return swallowed;
  };

  return {
    startDrag,
    resizingId,
    takeSwallowedClick,
    dragging: () => drag.current !== null,
    videoResizing: () => drag.current?.gesture.kind === 'video-resize',
  };
}
