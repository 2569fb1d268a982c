// Adding and duplicating on the overlay lanes. Zoom segments never overlap:
// a new one that would is refused (the caller shows why); text may overlap.
//
//   zoomConflicts, newZoomAt, newTextAt, duplicatePlace, zoomMoveBounds, NEW_TEXT_DEFAULTS
import { scaleSizeForVideoHeight } from '../keystrokes/scaleSize';
import { generateSegmentId } from '../timeline/timeMapping';
import {
  defaultTextStyle,
  defaultTextTransition,
  ZOOM_SEGMENT_DEFAULTS,
  type OverlaySegment, type TimelineTextSegment, type ZoomSegment } from '../timeline/types';

export const NEW_ZOOM_LENGTH = 1.5;
export const NEW_TEXT_LENGTH = 5;

export function zoomConflicts(zooms: readonly OverlaySegment[], a: number, b: number): boolean {
  return zooms.some((z) => (z.startTime <= a && a < z.endTime) || (z.startTime < b && b <= z.endTime) || (a <= z.startTime && b >= z.endTime));
}

export function newZoomAt(
  zooms: readonly ZoomSegment[],
  t: number,
  duration: number,
  target: { x: number; y: number } = { x: 0.5, y: 0.5 },
): ZoomSegment | null {
  const end = Math.min(t + NEW_ZOOM_LENGTH, duration);
  if (!(end > t) || zoomConflicts(zooms, t, end)) return null;
  return { id: generateSegmentId(), startTime: t, endTime: end, ...ZOOM_SEGMENT_DEFAULTS, targetX: target.x, targetY: target.y };
}

export function newTextAt(t: number, duration: number, videoHeight: number | null | undefined): TimelineTextSegment {
  return {
    id: generateSegmentId(),
    startTime: t,
    endTime: Math.min(t + NEW_TEXT_LENGTH, duration),
    enabled: true,
    content: '',
    position: 'bottom-center',
    style: {
      ...defaultTextStyle,
      fontSize: videoHeight ? scaleSizeForVideoHeight(videoHeight, defaultTextStyle.fontSize) : defaultTextStyle.fontSize,
    },
    transition: { ...defaultTextTransition },
  };
}

// The place of a copy: right after the original, pushed past whatever it
// overlaps, pulled back inside the timeline; null when no free place is left.
export function duplicatePlace(
  segments: readonly OverlaySegment[],
  original: OverlaySegment,
  duration: number,
  ignoreOriginalInFinalCheck = false,
): { startTime: number; endTime: number } | null {
  const length = original.endTime - original.startTime;
  let start = original.endTime;
  for (const s of [...segments].sort((a, b) => a.startTime - b.startTime)) {
    if (start < s.endTime && start + length > s.startTime) start = s.endTime;
  }
  let end = start + length;
  if (end > duration) {
    start = Math.max(0, duration - length);
    end = duration;
  }
  if (!(end > start)) return null;
  const others = ignoreOriginalInFinalCheck ? segments.filter((s) => s.id !== original.id) : segments;
  if (others.some((s) => start < s.endTime && end > s.startTime)) return null;
  return { startTime: start, endTime: end };
}

// How far a zoom can be moved: between its neighbours as they were when the drag began.
export function zoomMoveBounds(zooms: readonly ZoomSegment[], moved: ZoomSegment, duration: number): { lower: number; upper: number } {
  let lower = 0;
  let upper = duration;
  for (const z of zooms) {
    if (z.id === moved.id) continue;
    if (z.endTime <= moved.startTime) lower = Math.max(lower, z.endTime);
    if (z.startTime >= moved.endTime) upper = Math.min(upper, z.startTime);
  }
  return { lower, upper };
}
