// Moving the overlay lanes (text and zoom alike) along with an edit of the
// video lane: cut stretches out, open room for a restored stretch, follow a
// ripple resize, and follow speed changes. Overlays that end up shorter than
// the 0.1 s minimum are dropped; every result is sorted by start.
//
//   removeIntervalsFromOverlays, shiftOverlaysForInsert, shiftOverlaysAfterResize,
//   remapOverlaysForSpeed, finiteOverlays
import { MIN_SEGMENT_DURATION, TOUCH_TOLERANCE, type OverlaySegment, type SpeedChange } from './types';

const byStart = <T extends OverlaySegment>(a: T, b: T) => a.startTime - b.startTime;

// A damaged document's overlays with non-finite times are left out, so no NaN
// reaches the arithmetic below.
export function finiteOverlays<T extends OverlaySegment>(overlays: readonly T[]): T[] {
  return overlays.filter((o) => Number.isFinite(o.startTime) && Number.isFinite(o.endTime));
}

export function removeIntervalsFromOverlays<T extends OverlaySegment>(
  overlays: readonly T[],
  intervals: readonly { startTime: number; endTime: number }[],
): T[] {
  const cuts = intervals.filter((i) => Number.isFinite(i.startTime) && Number.isFinite(i.endTime));
  if (cuts.length === 0) return [...overlays];
  cuts.sort((a, b) => a.startTime - b.startTime);
  const map = (x: number) => {
    let removed = 0;
    for (const cut of cuts) {
      if (cut.startTime >= x) break;
      removed += Math.min(x, cut.endTime) - cut.startTime;
    }
    return x - removed;
  };
  const out: T[] = [];
  for (const o of finiteOverlays(overlays)) {
    const startTime = Math.max(0, map(o.startTime));
    const endTime = map(o.endTime);
    if (endTime - startTime >= MIN_SEGMENT_DURATION) out.push({ ...o, startTime, endTime });
  }
  return out.sort(byStart);
}

export function shiftOverlaysForInsert<T extends OverlaySegment>(overlays: readonly T[], point: number, delta: number): T[] {
  if (delta === 0 || !Number.isFinite(delta)) return [...overlays];
  return finiteOverlays(overlays)
    .map((o) => {
      if (o.endTime <= point + TOUCH_TOLERANCE) return o;
      if (o.startTime >= point - TOUCH_TOLERANCE) return { ...o, startTime: o.startTime + delta, endTime: o.endTime + delta };
      return { ...o, endTime: o.endTime + delta };
    })
    .sort(byStart);
}

// `limit` is the timeline's length after the resize: nothing may run past it.
export function shiftOverlaysAfterResize<T extends OverlaySegment>(
  overlays: readonly T[],
  point: number,
  delta: number,
  limit: number,
): T[] {
  if (delta === 0 || !Number.isFinite(delta)) return [...overlays];
  const out: T[] = [];
  for (const o of finiteOverlays(overlays)) {
    if (o.endTime <= point + TOUCH_TOLERANCE) {
      out.push(o);
    } else if (o.startTime >= point - TOUCH_TOLERANCE) {
      const startTime = Math.max(0, o.startTime + delta);
      if (startTime >= limit) continue;
      out.push({ ...o, startTime, endTime: Math.min(limit, o.endTime + delta) });
    } else {
      const endTime = o.endTime + delta;
      if (endTime - o.startTime < MIN_SEGMENT_DURATION) continue;
      out.push({ ...o, endTime: Math.min(limit, endTime) });
    }
  }
  return out.sort(byStart);
}

// One overlay [s, e] through one speed change, in the coordinates already moved
// by the earlier changes (offset u).
function remapThroughChange(s: number, e: number, change: SpeedChange, u: number): [number, number] {
  const h = change.originalStartTime + u;
  const g = change.originalEndTime + u;
  const y = change.newEndTime + u;
  const w = y - g;
  const c = g - h > 0 ? (y - h) / (g - h) : 1;
  const scale = (x: number) => h + (x - h) * c;
  if (e <= h) return [s, e];
  if (s >= g) return [s + w, e + w];
  if (h <= s && e <= g) return [scale(s), scale(e)];
  if (s < h && e <= g) return [s, scale(e)];
  if (s < g && e > g && h <= s) return [scale(s), e + w];
  return [s, e + w];
}

export function remapOverlaysForSpeed<T extends OverlaySegment>(overlays: readonly T[], changes: readonly SpeedChange[]): T[] {
  if (changes.length === 0) return [...overlays];
  const out: T[] = [];
  for (const o of finiteOverlays(overlays)) {
    let s = o.startTime;
    let e = o.endTime;
    let u = 0;
    for (const change of changes) {
      [s, e] = remapThroughChange(s, e, change, u);
      u += change.newEndTime - change.originalEndTime;
    }
    s = Math.max(0, s);
    if (e - s >= MIN_SEGMENT_DURATION) out.push({ ...o, startTime: s, endTime: e });
  }
  return out.sort(byStart);
}
