// The strip's geometry in pixels: which time a pointer is over, where a line
// for a time is drawn, how the view follows the playhead, how a wheel turn
// zooms about the pointer, and what the zoom bar's thumb and track do.
//
//   LANE_MARGIN, SEEK_STEP, WHEEL_MIN_DELTA, timeAtFraction, lineOffset, followPlayhead,
//   scrollRatio, wheelZoomLevel, anchoredScrollLeft, thumbDragRatio, trackPressRatio
import { clampZoom } from './timelineScale';

// The lanes start this many pixels into the content; lines are drawn that far in.
export const LANE_MARGIN = 6;
// A ruler drag seeks again once it has moved this far (seconds).
export const SEEK_STEP = 0.033;
// Smaller wheel turns (touchpad jitter) leave the zoom alone.
export const WHEEL_MIN_DELTA = 4;

const clamp01 = (x: number) => Math.min(1, Math.max(0, x));

// The time under `clientX` on a lane that starts at `left` and is `width` wide, held to the timeline.
export function timeAtFraction(clientX: number, left: number, width: number, duration: number): number {
  if (!(duration > 0)) return 0;
  return clamp01((clientX - left) / Math.max(1, width)) * duration;
}

// The whole-pixel offset of a line for `time` on a lane `width` wide.
export function lineOffset(time: number, duration: number, width: number): number {
  return Math.round((time / Math.max(1e-9, duration)) * width);
}

// While playing, a playhead that nears either side of the view turns the page:
// the new scroll position, or null to stay.
export function followPlayhead(x: number, scrollLeft: number, visible: number): number | null {
  if (x > scrollLeft + visible * 0.98) return Math.max(0, x - visible * 0.03);
  if (x < scrollLeft + visible * 0.02) return Math.max(0, x - visible * 0.97);
  return null;
}

// How far along its range the view is scrolled, 0..1.
export function scrollRatio(scrollLeft: number, scrollWidth: number, clientWidth: number): number {
  const range = scrollWidth - clientWidth;
  return range > 0 ? scrollLeft / range : 0;
}

export function wheelZoomLevel(level: number, deltaY: number): number {
  return clampZoom(level * (1 - deltaY * 0.002));
}

// The scroll position that keeps the time under the pointer in place at the new level.
export function anchoredScrollLeft(scrollLeft: number, pointerX: number, scrollWidth: number, clientWidth: number, nextLevel: number): number {
  const f = (scrollLeft + pointerX) / Math.max(1, scrollWidth);
  return Math.max(0, f * clientWidth * nextLevel - pointerX);
}

// The ratio after dragging the thumb `movedPx` along a track `trackPx` wide;
// null when the thumb fills the track.
export function thumbDragRatio(startRatio: number, movedPx: number, trackPx: number, thumbWidth: number): number | null {
  const range = 100 - thumbWidth;
  if (!(range > 0)) return null;
  return clamp01(startRatio + ((movedPx / trackPx) * 100) / range);
}

// A press on the track centres the thumb on the press (`atPercent` of the track).
export function trackPressRatio(atPercent: number, thumbWidth: number): number {
  const range = 100 - thumbWidth;
  return range > 0 ? clamp01((atPercent - thumbWidth / 2) / range) : 0;
}
