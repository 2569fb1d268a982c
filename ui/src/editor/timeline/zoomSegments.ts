// Zoom-lane helpers shared by the timeline and the zoom panel: new zoom
// segments, whether two zooms pass into each other without returning to 1x,
// the cursor sample a zoom aims at, and keeping the zoomed view inside the frame.
//
//   createZoomSegment, zoomsConnected, nearestCursorSample, cursorTargetAt, clampZoomTarget
import { generateSegmentId } from './timeMapping';
import { ZOOM_SEGMENT_DEFAULTS, type ZoomSegment } from './types';

export function createZoomSegment(startTime: number, endTime: number, fields: Partial<ZoomSegment> = {}): ZoomSegment {
  return { id: generateSegmentId(), startTime, endTime, ...ZOOM_SEGMENT_DEFAULTS, ...fields };
}

export function zoomsConnected(a: ZoomSegment, b: ZoomSegment): boolean {
  const gap = b.startTime - a.endTime;
  if (gap <= 0) return true;
  return gap <= 2 * Math.max(a.easeOut, b.easeIn);
}

// The earlier of two equally close samples wins here (the renderer's lookup
// prefers the later one); the zoom panel has always aimed this way.
export function nearestCursorSample<T extends { timestamp: number }>(samples: readonly T[], t: number): T | null {
  if (samples.length === 0) return null;
  let lo = 0;
  let hi = samples.length - 1;
  if (samples[hi]!.timestamp < t) return samples[hi]!;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (samples[mid]!.timestamp >= t) hi = mid;
    else lo = mid + 1;
  }
  const after = samples[lo]!;
  const before = lo > 0 ? samples[lo - 1]! : null;
  if (before && Math.abs(t - before.timestamp) <= Math.abs(after.timestamp - t)) return before;
  return after;
}

const unit = (v: number) => Math.min(1, Math.max(0, v));

export function cursorTargetAt(
  samples: readonly { timestamp: number; x: number; y: number }[],
  t: number,
  width: number,
  height: number,
): { x: number; y: number } {
  const s = nearestCursorSample(samples, t);
  if (!s) return { x: 0.5, y: 0.5 };
  return { x: width > 0 ? unit(s.x / width) : 0.5, y: height > 0 ? unit(s.y / height) : 0.5 };
}

export function clampZoomTarget(x: number, y: number, level: number): { x: number; y: number } {
  // At 1x or below (or a damaged level) the view is the whole frame: centre it.
  const m = Number.isFinite(level) && level > 1 ? 1 / level / 2 : 0.5;
  const clampOne = (v: number) => Math.min(1 - m, Math.max(m, v));
  return { x: clampOne(x), y: clampOne(y) };
}
