// The operations on the video lane. Each takes a list and returns a new list
// sorted by start; none changes its input. Ripple edits close the hole they
// make, so later segments move; gaps that were already there stay.
//
//   createVideoSegment, finiteVideoSegments, closeMicroGaps
//   splitSegment, splitAtTimelineTime, splitSegmentAt
//   rippleDeleteSegments, deletedIntervals, removeTimelineGap
//   speedAdjustedDuration, applySegmentSpeed, buildSpeedChanges
//   findSourceGaps, sameSegmentSettings, restoreSourceGap, restoreShiftFor
//   resizeLimits, rippleResizeStart, rippleResizeEnd
import { generateSegmentId, isValidSpeed, sourceEndOf, sourceStartOf, speedOf } from './timeMapping';
import {
  MIN_SEGMENT_DURATION,
  SOURCE_TOLERANCE,
  TOUCH_TOLERANCE,
  defaultSegmentAudio,
  defaultSegmentWebcam,
  type SourceGap,
  type SpeedChange,
  type TimelineInterval,
  type VideoSegment,
} from './types';

const byStart = (a: VideoSegment, b: VideoSegment) => a.startTime - b.startTime;

export function createVideoSegment(sourceStart: number, sourceEnd: number, startTime: number): VideoSegment {
  return {
    id: generateSegmentId(),
    startTime,
    endTime: startTime + (sourceEnd - sourceStart),
    sourceStart,
    sourceEnd,
    speed: 1,
    webcam: defaultSegmentWebcam(),
    audio: defaultSegmentAudio(),
    selected: false,
  };
}

// Segments of a damaged document whose place is not a number cannot be laid on
// the timeline; they are left out rather than spreading NaN through the edits.
export function finiteVideoSegments(list: readonly VideoSegment[]): VideoSegment[] {
  return list.filter((s) => Number.isFinite(s.startTime) && Number.isFinite(s.endTime));
}

export function closeMicroGaps(list: readonly VideoSegment[]): VideoSegment[] {
  const out = [...list];
  for (let i = 1; i < out.length; i++) {
    const previousEnd = out[i - 1]!.endTime;
    const current = out[i]!;
    const d = current.startTime - previousEnd;
    if (d !== 0 && Math.abs(d) < TOUCH_TOLERANCE) {
      out[i] = { ...current, startTime: previousEnd, endTime: current.endTime - d };
    }
  }
  return out;
}

export function splitSegment(segment: VideoSegment, t: number): [VideoSegment, VideoSegment] {
  const p = sourceStartOf(segment) + (t - segment.startTime) * speedOf(segment);
  const first: VideoSegment = { ...segment, id: generateSegmentId(), endTime: t, sourceEnd: p };
  const second: VideoSegment = { ...segment, id: generateSegmentId(), startTime: t, sourceStart: p };
  return [first, second];
}

function replaceBySplit(list: readonly VideoSegment[], index: number, t: number): VideoSegment[] {
  const out = [...list];
  out.splice(index, 1, ...splitSegment(list[index]!, t));
  return out.sort(byStart);
}

// Splits the first segment that holds t strictly inside; the same list when none does.
export function splitAtTimelineTime(list: readonly VideoSegment[], t: number): VideoSegment[] {
  if (!Number.isFinite(t)) return [...list];
  const index = list.findIndex((s) => s.startTime < t && t < s.endTime);
  return index < 0 ? [...list] : replaceBySplit(list, index, t);
}

export function splitSegmentAt(list: readonly VideoSegment[], id: string, t: number): VideoSegment[] {
  const index = list.findIndex((s) => s.id === id);
  if (index < 0 || !Number.isFinite(t) || !(list[index]!.startTime < t && t < list[index]!.endTime)) return [...list];
  return replaceBySplit(list, index, t);
}

export function deletedIntervals(list: readonly VideoSegment[], ids: readonly string[]): TimelineInterval[] {
  const chosen = new Set(ids);
  return finiteVideoSegments(list)
    .filter((s) => chosen.has(s.id))
    .sort(byStart)
    .map((s) => ({ startTime: s.startTime, endTime: s.endTime, duration: s.endTime - s.startTime }));
}

export function rippleDeleteSegments(list: readonly VideoSegment[], ids: readonly string[]): VideoSegment[] {
  const chosen = new Set(ids);
  const segments = finiteVideoSegments(list);
  const removed = segments.filter((s) => chosen.has(s.id)).sort(byStart);
  if (removed.length === 0) return [...list];
  const moved = segments
    .filter((s) => !chosen.has(s.id))
    .map((s) => {
      let shift = 0;
      for (const r of removed) if (r.endTime <= s.startTime + TOUCH_TOLERANCE) shift += r.endTime - r.startTime;
      return shift === 0 ? s : { ...s, startTime: s.startTime - shift, endTime: s.endTime - shift };
    });
  return closeMicroGaps(moved.sort(byStart));
}

// Works for the overlay lanes too: only the times are read.
export function removeTimelineGap<T extends { startTime: number; endTime: number }>(
  list: readonly T[],
  gapStart: number,
  gapDuration: number,
): T[] {
  if (!Number.isFinite(gapStart) || !Number.isFinite(gapDuration) || gapDuration <= 0) return [...list];
  return list
    .map((s) =>
      s.startTime >= gapStart + gapDuration ? { ...s, startTime: s.startTime - gapDuration, endTime: s.endTime - gapDuration } : s,
    )
    .sort((a, b) => a.startTime - b.startTime);
}

export function speedAdjustedDuration(sourceStart: number, sourceEnd: number, speed: number): number {
  return Math.max(MIN_SEGMENT_DURATION, (sourceEnd - sourceStart) / speed);
}

// A speed that is not finite or not above zero is refused: the list comes back unchanged.
export function applySegmentSpeed(list: readonly VideoSegment[], ids: readonly string[], speed: number): VideoSegment[] {
  if (!isValidSpeed(speed)) return [...list];
  const chosen = new Set(ids);
  let shift = 0;
  const out = finiteVideoSegments(list)
    .sort(byStart)
    .map((s) => {
      const startTime = s.startTime + shift;
      if (!chosen.has(s.id)) return shift === 0 ? s : { ...s, startTime, endTime: s.endTime + shift };
      const length = speedAdjustedDuration(sourceStartOf(s), sourceEndOf(s), speed);
      shift += length - (s.endTime - s.startTime);
      return { ...s, speed, startTime, endTime: startTime + length };
    });
  return closeMicroGaps(out);
}

export function buildSpeedChanges(
  before: readonly VideoSegment[],
  after: readonly VideoSegment[],
  ids: readonly string[],
): SpeedChange[] {
  const changes: SpeedChange[] = [];
  for (const id of ids) {
    const old = before.find((s) => s.id === id);
    const now = after.find((s) => s.id === id);
    if (!old || !now) continue;
    changes.push({
      segmentId: id,
      originalStartTime: old.startTime,
      originalEndTime: old.endTime,
      newEndTime: old.startTime + (now.endTime - now.startTime),
    });
  }
  return changes.sort((a, b) => a.originalStartTime - b.originalStartTime);
}

function gapId(start: number, end: number): string {
  return `gap-${start.toFixed(3)}-${end.toFixed(3)}`;
}

export function findSourceGaps(list: readonly VideoSegment[], sourceDuration: number): SourceGap[] {
  if (list.length === 0 || !(sourceDuration > 0)) return [];
  const gaps: SourceGap[] = [];
  let c = 0;
  let p = 0;
  const bySource = finiteVideoSegments(list).sort((a, b) => sourceStartOf(a) - sourceStartOf(b));
  for (const s of bySource) {
    const start = sourceStartOf(s);
    if (start > c + SOURCE_TOLERANCE) gaps.push({ id: gapId(c, start), sourceStart: c, sourceEnd: start, timelinePosition: p });
    c = sourceEndOf(s);
    p = s.endTime;
  }
  if (sourceDuration > c + SOURCE_TOLERANCE) {
    gaps.push({ id: gapId(c, sourceDuration), sourceStart: c, sourceEnd: sourceDuration, timelinePosition: p });
  }
  return gaps;
}

export function sameSegmentSettings(a: VideoSegment, b: VideoSegment): boolean {
  const wa = a.webcam;
  const wb = b.webcam;
  return (
    a.speed === b.speed &&
    a.audio.systemVolume === b.audio.systemVolume &&
    a.audio.systemMuted === b.audio.systemMuted &&
    a.audio.micVolume === b.audio.micVolume &&
    a.audio.micMuted === b.audio.micMuted &&
    wa.enabled === wb.enabled &&
    wa.layout === wb.layout &&
    wa.size === wb.size &&
    wa.splitRatio === wb.splitRatio &&
    wa.style.borderRadius === wb.style.borderRadius &&
    wa.style.borderWidth === wb.style.borderWidth &&
    wa.style.borderColor === wb.style.borderColor &&
    wa.style.opacity === wb.style.opacity &&
    wa.style.shadow.enabled === wb.style.shadow.enabled &&
    wa.style.shadow.blur === wb.style.shadow.blur &&
    wa.style.shadow.offsetX === wb.style.shadow.offsetX &&
    wa.style.shadow.offsetY === wb.style.shadow.offsetY &&
    wa.style.shadow.opacity === wb.style.shadow.opacity
  );
}

type RestoreCase =
  | { kind: 'merge'; previous: VideoSegment; next: VideoSegment; shift: number; point: number }
  | { kind: 'extendNext'; next: VideoSegment; shift: number; point: number }
  | { kind: 'extendPrevious'; previous: VideoSegment; shift: number; point: number }
  | { kind: 'insert'; shift: number; point: number };

function restoreCase(list: readonly VideoSegment[], gap: SourceGap): RestoreCase {
  const n = gap.sourceEnd - gap.sourceStart;
  const next = list.find((s) => Math.abs(sourceStartOf(s) - gap.sourceEnd) <= SOURCE_TOLERANCE);
  const previous = list.find((s) => Math.abs(sourceEndOf(s) - gap.sourceStart) <= SOURCE_TOLERANCE);
  if (previous && next && previous !== next && Math.abs(previous.endTime - next.startTime) < SOURCE_TOLERANCE && sameSegmentSettings(previous, next)) {
    return { kind: 'merge', previous, next, shift: n / speedOf(previous), point: next.startTime };
  }
  if (next) return { kind: 'extendNext', next, shift: n / speedOf(next), point: next.startTime };
  if (previous) return { kind: 'extendPrevious', previous, shift: n / speedOf(previous), point: previous.endTime };
  return { kind: 'insert', shift: n, point: gap.timelinePosition };
}

export function restoreShiftFor(list: readonly VideoSegment[], gap: SourceGap): { point: number; shift: number } {
  const { point, shift } = restoreCase(finiteVideoSegments(list), gap);
  return { point, shift };
}

const moveRight = (s: VideoSegment, by: number): VideoSegment => ({ ...s, startTime: s.startTime + by, endTime: s.endTime + by });

export function restoreSourceGap(list: readonly VideoSegment[], gap: SourceGap): VideoSegment[] {
  const segments = finiteVideoSegments(list);
  if (!(gap.sourceEnd - gap.sourceStart > 0)) return segments;
  const c = restoreCase(segments, gap);
  let out: VideoSegment[];
  // The grown segment takes its new shape; everything from `from` on moves right.
  const grow = (list: VideoSegment[], target: VideoSegment, grown: VideoSegment, from: number, by: number) =>
    list.map((s) => (s === target ? grown : s.startTime >= from - TOUCH_TOLERANCE ? moveRight(s, by) : s));
  switch (c.kind) {
    case 'merge': {
      const { previous, next, shift } = c;
      const merged = { ...previous, sourceEnd: sourceEndOf(next), endTime: next.endTime + shift };
      out = grow(segments.filter((s) => s !== next), previous, merged, next.endTime, shift);
      break;
    }
    case 'extendNext': {
      const { next, shift } = c;
      out = grow(segments, next, { ...next, sourceStart: gap.sourceStart, endTime: next.endTime + shift }, next.endTime, shift);
      break;
    }
    case 'extendPrevious': {
      const { previous, shift } = c;
      out = grow(segments, previous, { ...previous, sourceEnd: gap.sourceEnd, endTime: previous.endTime + shift }, previous.endTime, shift);
      break;
    }
    case 'insert': {
      out = segments.map((s) => (s.startTime >= c.point - TOUCH_TOLERANCE ? moveRight(s, c.shift) : s));
      out.push(createVideoSegment(gap.sourceStart, gap.sourceEnd, gap.timelinePosition));
      break;
    }
  }
  return closeMicroGaps(out.sort(byStart));
}

export interface ResizeLimits {
  sourceMin: number;
  sourceMax: number;
}

// Taken when a drag starts: an edge may grow up to its neighbours in the source.
export function resizeLimits(list: readonly VideoSegment[], id: string, sourceDuration: number): ResizeLimits {
  const bySource = finiteVideoSegments(list).sort((a, b) => sourceStartOf(a) - sourceStartOf(b));
  const i = bySource.findIndex((s) => s.id === id);
  const before = i > 0 ? bySource[i - 1] : undefined;
  const after = i >= 0 ? bySource[i + 1] : undefined;
  return {
    sourceMin: before ? sourceEndOf(before) : 0,
    sourceMax: after ? sourceStartOf(after) : sourceDuration,
  };
}

export interface ResizeResult {
  segments: VideoSegment[];
  // The resized segment's end before the drag, and how far everything after it moved.
  point: number;
  shift: number;
  hasLaterSegments: boolean;
}

const clamp = (x: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, x));

function applyResize(list: VideoSegment[], target: VideoSegment, changed: VideoSegment, d: number): ResizeResult {
  const from = target.endTime - TOUCH_TOLERANCE;
  let later = false;
  const segments = list.map((s) => {
    if (s === target) return changed;
    if (s.startTime >= from) {
      later = true;
      return d === 0 ? s : { ...s, startTime: s.startTime + d, endTime: s.endTime + d };
    }
    return s;
  });
  return { segments: segments.sort(byStart), point: target.endTime, shift: d, hasLaterSegments: later };
}

// Moves the left edge by `delta` timeline seconds: the start stays in place on
// the timeline and the source start moves, so later segments follow.
export function rippleResizeStart(list: readonly VideoSegment[], id: string, delta: number, limits: ResizeLimits): ResizeResult {
  const segments = finiteVideoSegments(list);
  const target = segments.find((s) => s.id === id);
  if (!target || !Number.isFinite(delta)) return { segments, point: 0, shift: 0, hasLaterSegments: false };
  const speed = speedOf(target);
  const oldStart = sourceStartOf(target);
  const newStart = clamp(oldStart + delta * speed, limits.sourceMin, sourceEndOf(target) - MIN_SEGMENT_DURATION);
  const d = (newStart - oldStart) / speed;
  return applyResize(segments, target, { ...target, sourceStart: newStart, endTime: target.endTime - d }, -d);
}

export function rippleResizeEnd(list: readonly VideoSegment[], id: string, delta: number, limits: ResizeLimits): ResizeResult {
  const segments = finiteVideoSegments(list);
  const target = segments.find((s) => s.id === id);
  if (!target || !Number.isFinite(delta)) return { segments, point: 0, shift: 0, hasLaterSegments: false };
  const speed = speedOf(target);
  const oldEnd = sourceEndOf(target);
  const newEnd = clamp(oldEnd + delta * speed, sourceStartOf(target) + MIN_SEGMENT_DURATION, limits.sourceMax);
  const endTime = Math.max(target.startTime + MIN_SEGMENT_DURATION, target.endTime + (newEnd - oldEnd) / speed);
  const d = endTime - target.endTime;
  return applyResize(segments, target, { ...target, sourceEnd: newEnd, endTime }, d);
}
