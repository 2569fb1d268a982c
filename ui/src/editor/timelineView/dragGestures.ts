// What a drag on the timeline does to the segment under it, as numbers: the
// pointer's movement Δ (seconds) in, the segment's new edges out. Each result is
// clamped, then snapped (unless snapping is off), then clamped again, so a snap
// can never push an edge past its bounds. The view previews these values and
// writes them once on release.
//
//   MIN_OVERLAY_LENGTH, SnapContext, moveOverlay, moveGroup, resizeOverlay, snapVideoEdge,
//   zoomResizeBounds, zoomResizeAllowed
import type { OverlaySegment, VideoSegment, ZoomSegment } from '../timeline/types';
import { zoomMoveBounds } from './laneEdits';
import { findEdgeSnap, findRangeSnap, findSnap, type SnapTarget } from './snapping';

export const MIN_OVERLAY_LENGTH = 0.5;

export interface SnapContext {
  targets: readonly SnapTarget[];
  threshold: number;
  enabled: boolean;
}

export interface Placed {
  startTime: number;
  endTime: number;
  target: SnapTarget | null;
}

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

// A single text or zoom block moved between `lower` and `upper`.
export function moveOverlay(original: OverlaySegment, delta: number, lower: number, upper: number, snap: SnapContext): Placed {
  const length = original.endTime - original.startTime;
  const hi = Math.max(lower, upper - length);
  let start = clamp(original.startTime + delta, lower, hi);
  let target: SnapTarget | null = null;
  if (snap.enabled && snap.targets.length > 0) {
    const a = findSnap(start, snap.targets, snap.threshold);
    const b = findSnap(start + length, snap.targets, snap.threshold);
    if (a.snapped && (!b.snapped || a.distance <= b.distance)) {
      start = a.snappedTime;
      target = a.target ?? null;
    } else if (b.snapped) {
      start = b.snappedTime - length;
      target = b.target ?? null;
    }
    start = clamp(start, lower, hi);
  }
  return { startTime: start, endTime: start + length, target };
}

// Several text blocks moved together: never before 0, no upper bound.
export function moveGroup(originals: readonly OverlaySegment[], delta: number, snap: SnapContext): { offset: number; target: SnapTarget | null } {
  const first = Math.min(...originals.map((s) => s.startTime));
  const last = Math.max(...originals.map((s) => s.endTime));
  let offset = Math.max(-first, delta);
  let target: SnapTarget | null = null;
  if (snap.enabled && snap.targets.length > 0) {
    const r = findRangeSnap(first + offset, last + offset, snap.targets, snap.threshold);
    if (r.snapped) {
      offset = Math.max(-first, offset + r.deltaTime);
      target = r.target ?? null;
    }
  }
  return { offset, target };
}

// One edge of a text or zoom block; `lower`/`upper` hold a zoom against its neighbours.
export function resizeOverlay(
  original: OverlaySegment,
  side: 'left' | 'right',
  delta: number,
  duration: number,
  snap: SnapContext,
  bounds: { lower?: number; upper?: number } = {},
): Placed {
  let { startTime, endTime } = original;
  let target: SnapTarget | null = null;
  const lo = side === 'left' ? Math.max(0, bounds.lower ?? 0) : startTime + MIN_OVERLAY_LENGTH;
  const hi = side === 'left' ? endTime - MIN_OVERLAY_LENGTH : Math.min(duration, bounds.upper ?? duration);
  let edge = clamp((side === 'left' ? startTime : endTime) + delta, lo, Math.max(lo, hi));
  if (snap.enabled && snap.targets.length > 0) {
    const r = findEdgeSnap(edge, side, snap.targets, snap.threshold);
    if (r.snapped) {
      edge = r.snappedTime;
      target = r.target ?? null;
    }
    edge = side === 'left' ? clamp(edge, 0, endTime - MIN_OVERLAY_LENGTH) : clamp(edge, startTime + MIN_OVERLAY_LENGTH, duration);
  }
  if (side === 'left') startTime = edge;
  else endTime = edge;
  return { startTime, endTime, target };
}

// A video segment's dragged edge: the pointer's Δ, or the Δ that puts the edge
// on the target it snaps to. The ripple resize then holds it to its limits.
export function snapVideoEdge(
  seg: VideoSegment,
  side: 'left' | 'right',
  delta: number,
  snap: SnapContext,
): { delta: number; target: SnapTarget | null } {
  const from = side === 'left' ? seg.startTime : seg.endTime;
  if (snap.enabled && snap.targets.length) {
    const r = findEdgeSnap(from + delta, side, snap.targets, snap.threshold);
    if (r.snapped) return { delta: r.snappedTime - from, target: r.target ?? null };
  }
  return { delta, target: null };
}

// The neighbours a zoom edge is held against while it is dragged: those of a move, without the timeline's end.
export function zoomResizeBounds(zooms: readonly ZoomSegment[], original: ZoomSegment): { lower: number; upper: number } {
  return zoomMoveBounds(zooms, original, Infinity);
}

// A resized zoom edge is kept on release only when it does not land inside another zoom.
export function zoomResizeAllowed(zooms: readonly ZoomSegment[], id: string, edgeTime: number, side: 'left' | 'right'): boolean {
  return !zooms.some((z) => {
    if (z.id === id) return false;
    return side === 'left' ? z.startTime <= edgeTime && edgeTime < z.endTime : z.startTime < edgeTime && edgeTime <= z.endTime;
  });
}
