// The strip's lines and its width: the lane's measured width, the playhead (and
// the page-turn that follows it while playing), the hover line that scrubs the
// paused video, the snap indicator, and the ruler's seek gesture. They move by
// style writes, never by a render.
import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { timelineToSourceTime } from '../timeline/timeMapping';
import { followPointer } from './pointerGesture';
import type { SnapTarget } from './snapping';
import type { TimelineNow } from './timelineNow';
import { followPlayhead, LANE_MARGIN, lineOffset, SEEK_STEP, timeAtFraction } from './timelineScroll';

const SNAP_COLOURS: Record<string, string> = {
  playhead: '#ef4444',
  'timeline-start': '#22c55e',
  'text-segment-start': '#3b82f6',
  'text-segment-end': '#3b82f6',
  'video-segment-start': '#f59e0b',
  'video-segment-end': '#f59e0b',
};

export function useTimelineLines(args: {
  now: RefObject<TimelineNow>;
  timeRef: RefObject<number>;
  scrollRef: RefObject<HTMLDivElement | null>;
  video: HTMLVideoElement | null;
}) {
  const { now, timeRef, scrollRef, video } = args;
  const laneRef = useRef<HTMLDivElement>(null);
  const playheadRef = useRef<HTMLDivElement>(null);
  const hoverRef = useRef<HTMLDivElement>(null);
  const snapRef = useRef<HTMLDivElement>(null);
  const [laneWidth, setLaneWidth] = useState(0);
  const widthRef = useRef(0);
  const lastX = useRef<number | null>(null);
  const hoverSaved = useRef<{ videoTime: number; timelineTime: number } | null>(null);
  const seekingRef = useRef(false);

  useLayoutEffect(() => {
    const el = laneRef.current;
    if (!el) return;
    const measure = () => {
      widthRef.current = el.clientWidth;
      setLaneWidth(el.clientWidth);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const timeAtClientX = useCallback((clientX: number): number => {
    const lane = laneRef.current;
    if (!lane) return 0;
    const rect = lane.getBoundingClientRect();
    return timeAtFraction(clientX, rect.left, rect.width, now.current.duration);
  }, [now]);

  const placeLine = (el: HTMLDivElement | null, time: number) => {
    if (!el) return;
    el.style.transform = `translateX(${lineOffset(time, now.current.duration, widthRef.current) + LANE_MARGIN}px)`;
  };

  const updatePlayhead = useCallback((time: number) => {
    const shown = hoverSaved.current ? hoverSaved.current.timelineTime : time;
    const x = lineOffset(shown, now.current.duration, widthRef.current);
    if (x === lastX.current) return;
    lastX.current = x;
    if (playheadRef.current) playheadRef.current.style.transform = `translateX(${x + LANE_MARGIN}px)`;
    const scroller = scrollRef.current;
    if (scroller && now.current.playing && !hoverSaved.current) {
      const next = followPlayhead(x, scroller.scrollLeft, scroller.clientWidth);
      if (next !== null) scroller.scrollLeft = next;
    }
  }, [now, scrollRef]);

  const endHover = useCallback((restoreVideo: boolean) => {
    const saved = hoverSaved.current;
    if (hoverRef.current) hoverRef.current.style.display = 'none';
    if (!saved) return;
    hoverSaved.current = null;
    timeRef.current = saved.timelineTime;
    if (restoreVideo && video) video.currentTime = saved.videoTime;
  }, [timeRef, video]);

  // After a change of scale the playhead is drawn anew, at the next frame.
  const redrawPlayhead = useCallback(() => {
    lastX.current = null;
    requestAnimationFrame(() => updatePlayhead(timeRef.current ?? 0));
  }, [updatePlayhead, timeRef]);

  const hideHover = () => {
    if (hoverRef.current) hoverRef.current.style.display = 'none';
  };

  // Hover scrubbing: the paused video shows the frame under the pointer; the
  // playhead's own place is kept to come back to.
  const scrub = (clientX: number, paused: HTMLVideoElement) => {
    const time = timeAtClientX(clientX);
    hoverSaved.current ??= { videoTime: paused.currentTime, timelineTime: timeRef.current ?? 0 };
    if (hoverRef.current) {
      hoverRef.current.style.display = 'block';
      placeLine(hoverRef.current, time);
    }
    timeRef.current = time;
    const hit = timelineToSourceTime(now.current.project.mainVideoSegments, time);
    if (hit && !paused.seeking) paused.currentTime = hit.sourceTime;
  };

  const showSnap = (target: SnapTarget | null) => {
    const el = snapRef.current;
    if (!el) return;
    if (!target) {
      el.style.display = 'none';
      return;
    }
    el.style.display = 'block';
    el.style.background = SNAP_COLOURS[target.type] ?? '#f59e0b';
    placeLine(el, target.time);
  };

  const playheadTime = () => (hoverSaved.current ? hoverSaved.current.timelineTime : timeRef.current ?? 0);

  // Seeking from the ruler: at the press, then every SEEK_STEP of movement.
  const startSeek = (clientX: number, onSeek: (t: number) => void) => {
    endHover(false);
    seekingRef.current = true;
    let last = timeAtClientX(clientX);
    updatePlayhead(last);
    onSeek(last);
    const move = (ev: PointerEvent) => {
      const at = timeAtClientX(ev.clientX);
      updatePlayhead(at);
      if (Math.abs(at - last) >= SEEK_STEP) {
        last = at;
        onSeek(at);
      }
    };
    followPointer(move, () => {
      seekingRef.current = false;
    });
  };

  return {
    laneRef, playheadRef, hoverRef, snapRef, laneWidth, widthRef,
    timeAtClientX, updatePlayhead, redrawPlayhead, endHover, hideHover, scrub, showSnap, playheadTime, startSeek,
    seeking: () => seekingRef.current,
  };
}

export type TimelineLines = ReturnType<typeof useTimelineLines>;
