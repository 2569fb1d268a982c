// The zoom panel's arithmetic: the easings it offers, a level change that
// keeps each target inside the zoomed frame, and the source time at which the
// target picker takes its still frame.
//
//   ZOOM_EASINGS, withZoomLevel, zoomFrameTime, stillFrameKey
import { clampZoomTarget } from '../timeline/zoomSegments';
import type { VideoSegment, ZoomSegment } from '../timeline/types';
import { updateSelected } from './panelValues';

export const ZOOM_EASINGS = ['ease-out', 'ease-out-circ', 'ease-out-expo', 'ease-in-out-circ', 'expo-out'] as const;

export function withZoomLevel(list: readonly ZoomSegment[], ids: readonly string[], level: number): ZoomSegment[] {
  return updateSelected(list, ids, (z) => {
    const t = clampZoomTarget(z.targetX, z.targetY, level);
    return { ...z, level, targetX: t.x, targetY: t.y };
  });
}

// The segment's middle on the timeline, in the source; over a gap the
// timeline time itself.
export function zoomFrameTime(zoom: Pick<ZoomSegment, 'startTime' | 'endTime'>, videoSegments: readonly VideoSegment[]): number {
  const m = (zoom.startTime + zoom.endTime) / 2;
  const v = videoSegments.find((s) => s.startTime <= m && m < s.endTime);
  if (!v) return m;
  const speed = Number.isFinite(v.speed) && v.speed > 0 ? v.speed : 1;
  return Math.min(v.sourceEnd, v.sourceStart + (m - v.startTime) * speed);
}

export const stillFrameKey = (zoom: Pick<ZoomSegment, 'id' | 'startTime' | 'endTime'>) =>
  `zoom-${zoom.id}-${zoom.startTime}-${zoom.endTime}`;
