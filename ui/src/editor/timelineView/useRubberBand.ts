// The rubber band: a press on the lanes' background that moves more than a few
// pixels draws a box and selects what it crosses (added to the selection with
// Shift); a press that stays put clears the selection. The click that ends
// either is not taken as a click on the lane.
import { useSetAtom } from 'jotai';
import { useRef, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { segmentSelection, selectionBox } from '../state/cells';
import type { SegmentSelection } from '../timeline/edits';
import { bandSelection, noSelection, rubberBandStarted, type Lane } from './laneSelection';
import { followPointer } from './pointerGesture';
import { listsOf, type TimelineNow } from './timelineNow';

interface Band {
  x: number;
  y: number;
  started: boolean;
  shift: boolean;
  before: SegmentSelection;
  lane: Lane | null;
}

const laneOf = (target: EventTarget | null): Lane | null => {
  const el = (target as HTMLElement | null)?.closest?.('[data-lane]') as HTMLElement | null;
  return (el?.dataset.lane as Lane | undefined) ?? null;
};

export function useRubberBand(args: {
  now: RefObject<TimelineNow>;
  contentRef: RefObject<HTMLDivElement | null>;
  disabled: boolean;
  timeAtClientX: (clientX: number) => number;
  onPress: () => void;
}) {
  const { now, contentRef, disabled, timeAtClientX, onPress } = args;
  const setSelection = useSetAtom(segmentSelection);
  const setBox = useSetAtom(selectionBox);
  const band = useRef<Band | null>(null);
  const swallowLaneClick = useRef(false);

  const onContentDown = (e: ReactPointerEvent) => {
    if (e.button !== 0 || disabled) return;
    onPress();
    band.current = { x: e.clientX, y: e.clientY, started: false, shift: e.shiftKey, before: now.current.selection, lane: laneOf(e.target) };
    const move = (ev: PointerEvent) => {
      const r = band.current;
      const content = contentRef.current;
      if (!r || !content) return;
      if (!r.started && !rubberBandStarted(ev.clientX - r.x, ev.clientY - r.y)) return;
      if (!r.started) {
        r.started = true;
        if (!r.shift) {
          r.before = noSelection();
          setSelection(r.before);
        }
      }
      const rect = content.getBoundingClientRect();
      const ex = Math.min(rect.right, Math.max(rect.left, ev.clientX));
      const ey = Math.min(rect.bottom, Math.max(rect.top, ev.clientY));
      setBox({ startX: r.x - rect.left, startY: r.y - rect.top, endX: ex - rect.left, endY: ey - rect.top });
      const top = Math.min(r.y, ey);
      const bottom = Math.max(r.y, ey);
      const touches = (lane: Lane) => {
        const el = content.querySelector<HTMLElement>(`[data-lane="${lane}"]`);
        if (!el) return false;
        const lr = el.getBoundingClientRect();
        return lr.top < bottom && lr.bottom > top;
      };
      const t0 = timeAtClientX(Math.min(r.x, ex));
      const t1 = timeAtClientX(Math.max(r.x, ex));
      setSelection(bandSelection(listsOf(now.current.project), t0, t1, touches, r.shift, r.before));
    };
    const up = () => {
      const r = band.current;
      band.current = null;
      if (!r) return;
      if (r.started) {
        setBox(null);
        swallowLaneClick.current = true;
        return;
      }
      if (!r.shift) {
        const had = r.before.video.length + r.before.text.length + r.before.zoom.length > 0;
        if (had) setSelection(noSelection());
        if (had && (r.lane === 'text' || r.lane === 'zoom')) swallowLaneClick.current = true;
      }
    };
    followPointer(move, up);
  };

  // True once: the click that ends a band, or a press that cleared the selection.
  const takeSwallowedLaneClick = () => {
    const swallowed = swallowLaneClick.current;
    swallowLaneClick.current = false;
    return swallowed;
  };

  return { onContentDown, takeSwallowedLaneClick, active: () => band.current !== null };
}
