// Segment ids, the timeline's length, and the one mapping between timeline
// time and source time. Every place that converts (seek, playback, preview,
// cursor, click sounds, export) goes through `sourceTimeAt`, so the picture and
// the cursor cannot drift apart, not even on a segment held at the 0.1 s floor
// whose timeline length is longer than its source length / speed.
//
//   generateSegmentId, timelineDuration, isValidSpeed, speedOf
//   sourceStartOf, sourceEndOf, sourceTimeAt, timelineToSourceTime, timelineTimeAtSource
//   isSourceJump, buildSegmentIndex, findSegmentBySourceTime, findSegmentByTimelineTime
import {
  SOURCE_TOLERANCE,
  type OverlaySegment,
  type SegmentIndex,
  type TimelineTextSegment,
  type VideoSegment,
} from './types';

export function generateSegmentId(): string {
  return `seg-${Date.now()}-${Math.random().toString(36).slice(2, 11)}`;
}

// A speed that can be set: finite and above zero. Anything else would put
// infinities or negative lengths on the timeline.
export function isValidSpeed(speed: unknown): speed is number {
  return typeof speed === 'number' && Number.isFinite(speed) && speed > 0;
}

// The speed a segment plays at; a damaged document's 0, NaN or negative plays at 1.
export function speedOf(segment: { speed?: number }): number {
  return isValidSpeed(segment.speed) ? segment.speed : 1;
}

function usableEdge(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}

function fallbackEdge(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function sourceStartOf(segment: Partial<VideoSegment>): number {
  if (usableEdge(segment.sourceStart)) return segment.sourceStart;
  if (usableEdge(segment.sourceStartTime)) return segment.sourceStartTime;
  return fallbackEdge(segment.startTime);
}

export function sourceEndOf(segment: Partial<VideoSegment>): number {
  if (usableEdge(segment.sourceEnd)) return segment.sourceEnd;
  if (usableEdge(segment.sourceEndTime)) return segment.sourceEndTime;
  return fallbackEdge(segment.endTime);
}

function isVisibleText(t: TimelineTextSegment): boolean {
  return t.enabled === true && typeof t.content === 'string' && t.content.trim() !== '';
}

export function timelineDuration(videoSegments: readonly VideoSegment[], textSegments: readonly TimelineTextSegment[] = []): number {
  let end = 0;
  for (const s of videoSegments) if (Number.isFinite(s.endTime) && s.endTime > end) end = s.endTime;
  for (const t of textSegments) if (isVisibleText(t) && Number.isFinite(t.endTime) && t.endTime > end) end = t.endTime;
  return end;
}

// Source time shown at timeline time t of a segment that is already known.
// Past the segment's source end (the floor case) the last frame is held.
export function sourceTimeAt(segment: VideoSegment, t: number): number {
  const start = sourceStartOf(segment);
  const end = Math.max(start, sourceEndOf(segment));
  const s = start + (t - segment.startTime) * speedOf(segment);
  return Math.min(end, Math.max(start, s));
}

// The first segment in list order whose [startTime, endTime) holds t, and the
// source time there; null inside a timeline gap or past the end.
export function timelineToSourceTime(
  segments: readonly VideoSegment[],
  t: number,
): { segment: VideoSegment; sourceTime: number } | null {
  if (!Number.isFinite(t)) return null;
  for (const segment of segments) {
    if (segment.startTime <= t && t < segment.endTime) return { segment, sourceTime: sourceTimeAt(segment, t) };
  }
  return null;
}

// The inverse of `sourceTimeAt` within the source tolerance of the segment's edges.
export function timelineTimeAtSource(segment: VideoSegment, s: number): number | null {
  const start = sourceStartOf(segment);
  const end = sourceEndOf(segment);
  if (!Number.isFinite(s) || s < start - SOURCE_TOLERANCE || s > end + SOURCE_TOLERANCE) return null;
  if (end - start <= 0) return segment.startTime;
  return segment.startTime + (s - start) / speedOf(segment);
}

export function isSourceJump(a: VideoSegment, b: VideoSegment): boolean {
  return Math.abs(sourceStartOf(b) - sourceEndOf(a)) > 0.1;
}

export function buildSegmentIndex(videoSegments: readonly VideoSegment[]): SegmentIndex {
  // Array.prototype.sort is stable, so ties keep list order.
  const sortedBySource = [...videoSegments].sort((a, b) => sourceStartOf(a) - sourceStartOf(b));
  const sortedByTimeline = [...videoSegments].sort((a, b) => a.startTime - b.startTime);
  const byId = new Map<string, VideoSegment>();
  const nextMap = new Map<string, VideoSegment | null>();
  for (const s of videoSegments) byId.set(s.id, s);
  sortedByTimeline.forEach((s, i) => nextMap.set(s.id, sortedByTimeline[i + 1] ?? null));
  return { sortedBySource, sortedByTimeline, byId, nextMap };
}

export function findSegmentBySourceTime(
  sortedBySource: readonly VideoSegment[],
  s: number,
): { segment: VideoSegment; timelineTime: number } | null {
  if (!Number.isFinite(s)) return null;
  let lo = 0;
  let hi = sortedBySource.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const segment = sortedBySource[mid]!;
    const start = sourceStartOf(segment);
    if (start - SOURCE_TOLERANCE <= s && s < sourceEndOf(segment) + SOURCE_TOLERANCE) {
      const timelineTime = timelineTimeAtSource(segment, s);
      return timelineTime === null ? null : { segment, timelineTime };
    }
    if (s < start - SOURCE_TOLERANCE) hi = mid - 1;
    else lo = mid + 1;
  }
  return null;
}

export function findSegmentByTimelineTime<T extends OverlaySegment>(sortedByTimeline: readonly T[], t: number): T | null {
  if (!Number.isFinite(t)) return null;
  let lo = 0;
  let hi = sortedByTimeline.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const segment = sortedByTimeline[mid]!;
    if (t < segment.startTime) hi = mid - 1;
    else if (t >= segment.endTime) lo = mid + 1;
    else return segment;
  }
  return null;
}
