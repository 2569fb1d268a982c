// Where things sit on the lanes, as numbers: a time as a share of the timeline,
// an item's place, the gaps between video segments, the links between connected
// zooms, and the point in a segment that a click lands on.
//
//   MIN_SPLIT_DISTANCE, pct, placeStyle, timelineGaps, zoomConnections, timeInSegment, splitAllowed
import type { VideoSegment, ZoomSegment } from '../timeline/types';
import { zoomsConnected } from '../timeline/zoomSegments';

// A split never leaves a piece shorter than this (seconds).
export const MIN_SPLIT_DISTANCE = 0.1;

export const pct = (t: number, duration: number): number => (duration > 0 ? (t / duration) * 100 : 0);

// An item's left edge and width; a pixel of air on either side.
export const placeStyle = (s: { startTime: number; endTime: number }, duration: number): { left: string; width: string } => ({
  left: `calc(${pct(s.startTime, duration)}% + 1px)`,
  width: `calc(${pct(s.endTime - s.startTime, duration)}% - 2px)`,
});

// The stretches of the timeline that no video segment covers, the tail up to
// `duration` included.
export function timelineGaps(segments: readonly VideoSegment[], duration: number): { start: number; duration: number }[] {
  const sorted = [...segments].sort((a, b) => a.startTime - b.startTime);
  const gaps: { start: number; duration: number }[] = [];
  let cursor = 0;
  for (const s of sorted) {
    if (s.startTime > cursor + 1e-6) gaps.push({ start: cursor, duration: s.startTime - cursor });
    cursor = Math.max(cursor, s.endTime);
  }
  if (duration > cursor + 1e-6) gaps.push({ start: cursor, duration: duration - cursor });
  return gaps;
}

// The spaces between neighbouring zooms that play as one (the zoom holds across).
export function zoomConnections(zooms: readonly ZoomSegment[]): { from: number; to: number }[] {
  const z = [...zooms].sort((a, b) => a.startTime - b.startTime);
  const out: { from: number; to: number }[] = [];
  for (let i = 1; i < z.length; i++) {
    const before = z[i - 1]!;
    const after = z[i]!;
    if (after.startTime - before.endTime > 0 && zoomsConnected(before, after)) out.push({ from: before.endTime, to: after.startTime });
  }
  return out;
}

// The timeline time at `fraction` of a segment's width (not clamped).
export function timeInSegment(seg: { startTime: number; endTime: number }, fraction: number): number {
  return seg.startTime + (seg.endTime - seg.startTime) * fraction;
}

// A split at `at` leaves both pieces at least MIN_SPLIT_DISTANCE long.
export function splitAllowed(seg: { startTime: number; endTime: number }, at: number): boolean {
  return !(at - seg.startTime < MIN_SPLIT_DISTANCE || seg.endTime - at < MIN_SPLIT_DISTANCE);
}
