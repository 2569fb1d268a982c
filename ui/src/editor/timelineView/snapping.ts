// Where a dragged edge may jump to: the timeline start, the playhead and the
// edges of video and enabled text segments. Zoom edges are never targets, so
// zooms can be laid freely against the picture.
//
//   SnapTarget, SnapResult, collectSnapTargets, findSnap, findRangeSnap, findEdgeSnap, snapThresholdSeconds
import type { TimelineTextSegment, VideoSegment } from '../timeline/types';

export type SnapType =
  | 'timeline-start' | 'playhead' | 'video-segment-start' | 'video-segment-end' | 'text-segment-start' | 'text-segment-end';

export interface SnapTarget {
  time: number;
  type: SnapType;
  label: string;
  segmentId?: string;
}

export interface SnapResult {
  snapped: boolean;
  snappedTime: number;
  distance: number;
  target?: SnapTarget;
}

export function collectSnapTargets(
  video: readonly VideoSegment[],
  text: readonly TimelineTextSegment[],
  playhead: number,
  excludeVideo: readonly string[] = [],
  excludeText: readonly string[] = [],
): SnapTarget[] {
  const targets: SnapTarget[] = [
    { time: 0, type: 'timeline-start', label: 'Timeline start' },
    { time: playhead, type: 'playhead', label: 'Playhead' },
  ];
  for (const s of video) {
    if (excludeVideo.includes(s.id)) continue;
    targets.push({ time: s.startTime, type: 'video-segment-start', label: 'Video segment start', segmentId: s.id });
    targets.push({ time: s.endTime, type: 'video-segment-end', label: 'Video segment end', segmentId: s.id });
  }
  for (const s of text) {
    if (excludeText.includes(s.id) || s.enabled === false) continue;
    targets.push({ time: s.startTime, type: 'text-segment-start', label: 'Text segment start', segmentId: s.id });
    targets.push({ time: s.endTime, type: 'text-segment-end', label: 'Text segment end', segmentId: s.id });
  }
  return targets.filter((t) => Number.isFinite(t.time)).sort((a, b) => a.time - b.time);
}

export function findSnap(t: number, targets: readonly SnapTarget[], threshold: number): SnapResult {
  let best: SnapTarget | undefined;
  let bestDistance = Infinity;
  for (const target of targets) {
    const d = Math.abs(target.time - t);
    if (d <= threshold && d < bestDistance) {
      best = target;
      bestDistance = d;
    }
  }
  return best ? { snapped: true, snappedTime: best.time, distance: bestDistance, target: best } : { snapped: false, snappedTime: t, distance: 0 };
}

export function findEdgeSnap(t: number, side: 'left' | 'right', targets: readonly SnapTarget[], threshold: number): SnapResult {
  return findSnap(t, side === 'right' ? targets.filter((x) => x.type !== 'timeline-start') : targets, threshold);
}

export function findRangeSnap(
  start: number,
  end: number,
  targets: readonly SnapTarget[],
  threshold: number,
): { snapped: boolean; deltaTime: number; target?: SnapTarget; edge?: 'start' | 'end' } {
  const a = findSnap(start, targets, threshold);
  const b = findSnap(end, targets, threshold);
  if (a.snapped && (!b.snapped || a.distance <= b.distance)) return { snapped: true, deltaTime: a.snappedTime - start, target: a.target, edge: 'start' };
  if (b.snapped) return { snapped: true, deltaTime: b.snappedTime - end, target: b.target, edge: 'end' };
  return { snapped: false, deltaTime: 0 };
}

export const SNAP_PIXELS = 10;

export function snapThresholdSeconds(pixels: number, laneWidth: number, duration: number): number {
  return laneWidth > 0 && duration > 0 ? (pixels / laneWidth) * duration : 0.1;
}
