// The calm cursor path: the raw samples are filled to 60 Hz, cut into stops
// (held on one point) and moves (Gaussian-smoothed in time), and moves are
// replayed with an eased tempo whose strength the preset sets. A held button
// always shows the raw position, so clicks land where they were made.
//
//   SMOOTHING_PRESETS, SmoothingConfig, CursorPathSegment, ProcessedCursorData
//   processCursorData, isSmoothingEnabled, smoothedCursorAt
//   upsampleCursorSamples, segmentCursorPath, mergeShortStops, smoothCursorSegments
//   cursorSegmentAt, sampleSmoothedPath, nearestSampleIndex, cursorSmoothingSummary
import { EASINGS } from '../zoom/easing';
import type { CursorPosition, CursorSnapshot } from './types';

export interface SmoothingConfig {
  epsilon: number;
  tension: number;
  easingIntensity: number;
}

export const SMOOTHING_PRESETS = {
  off: { epsilon: 0, tension: 0, easingIntensity: 0 },
  low: { epsilon: 2, tension: 0.3, easingIntensity: 0.3 },
  medium: { epsilon: 5, tension: 0.5, easingIntensity: 0.6 },
  high: { epsilon: 10, tension: 0.7, easingIntensity: 1 },
} as const satisfies Record<string, SmoothingConfig>;

export type SmoothingPreset = keyof typeof SMOOTHING_PRESETS;

const UPSAMPLE_INTERVAL = 1 / 60;
const UPSAMPLE_THRESHOLD = 1.5 * UPSAMPLE_INTERVAL;
const MIN_STOP_BOX = 5;
const STOP_SECONDS_PER_PX = 0.03;
const SIGMA_PER_TENSION = 0.12;

export interface CursorPathSegment {
  type: 'stationary' | 'movement';
  startIdx: number;
  endIdx: number;
  startTime: number;
  endTime: number;
  anchorX: number;
  anchorY: number;
  distance: number;
}

export interface ProcessedCursorData {
  original: CursorSnapshot[];
  controlPoints: CursorSnapshot[];
  preset: string;
  config: SmoothingConfig;
  segments?: CursorPathSegment[];
  smoothedX?: number[];
  smoothedY?: number[];
}

export function isSmoothingEnabled(preset: string): boolean {
  return preset !== 'off';
}

export function upsampleCursorSamples(samples: readonly CursorSnapshot[]): CursorSnapshot[] {
  const out: CursorSnapshot[] = [];
  for (let i = 0; i < samples.length; i++) {
    const a = samples[i]!;
    out.push(a);
    const b = samples[i + 1]!;
    if (!b) break;
    const gap = b.timestamp - a.timestamp;
    if (!(gap > UPSAMPLE_THRESHOLD)) continue;
    const k = Math.round(gap / UPSAMPLE_INTERVAL);
    for (let j = 1; j < k; j++) {
      const f = j / k;
      out.push({
        ...a,
        timestamp: a.timestamp + gap * f,
        x: a.x + (b.x - a.x) * f,
        y: a.y + (b.y - a.y) * f,
        button_pressed: a.button_pressed || b.button_pressed,
        cursor_type: a.cursor_type,
      });
    }
  }
  return out;
}

function pathLength(samples: readonly CursorSnapshot[], from: number, to: number): number {
  let d = 0;
  for (let i = from + 1; i <= to; i++) d += Math.hypot(samples[i]!.x - samples[i - 1]!.x, samples[i]!.y - samples[i - 1]!.y);
  return d;
}

function makeSegment(
  samples: readonly CursorSnapshot[],
  type: CursorPathSegment['type'],
  startIdx: number,
  endIdx: number,
  anchor: CursorSnapshot,
): CursorPathSegment {
  return {
    type,
    startIdx,
    endIdx,
    startTime: samples[startIdx]!.timestamp,
    endTime: samples[endIdx]!.timestamp,
    anchorX: anchor.x,
    anchorY: anchor.y,
    distance: 0,
  };
}

function withDistances(samples: readonly CursorSnapshot[], segments: CursorPathSegment[]): CursorPathSegment[] {
  for (const s of segments) s.distance = s.type === 'movement' ? pathLength(samples, s.startIdx, s.endIdx) : 0;
  return segments;
}

// A stop is a run of samples inside a box of half-width `box` around the
// sample where the stop began; two samples back inside the box end a move.
export function segmentCursorPath(samples: readonly CursorSnapshot[], box: number): CursorPathSegment[] {
  if (samples.length === 0) return [];
  if (samples.length === 1) return [makeSegment(samples, 'stationary', 0, 0, samples[0]!)];
  const segments: CursorPathSegment[] = [];
  let moving = false;
  let anchor = samples[0]!;
  let anchorIdx = 0;
  let u = 0;
  let c = 0;
  const inside = (p: CursorSnapshot) => Math.abs(p.x - anchor.x) <= box && Math.abs(p.y - anchor.y) <= box;
  for (let i = 1; i < samples.length; i++) {
    const p = samples[i]!;
    if (!moving) {
      if (inside(p)) continue;
      segments.push(makeSegment(samples, 'stationary', u, i - 1, anchor));
      moving = true;
      u = i - 1;
      c = 0;
      anchor = p;
      anchorIdx = i;
    } else if (inside(p)) {
      c += 1;
      if (c === 2) {
        const s = i - c;
        if (s >= u) segments.push(makeSegment(samples, 'movement', u, s, samples[u]!));
        moving = false;
        u = s;
        anchor = samples[s]!;
        anchorIdx = s;
        c = 0;
      }
    } else {
      c = 0;
      anchor = p;
      anchorIdx = i;
    }
  }
  const last = samples.length - 1;
  if (moving && c > 0) {
    const s = last - c;
    if (s >= u) segments.push(makeSegment(samples, 'movement', u, s, samples[u]!));
    segments.push(makeSegment(samples, 'stationary', s, last, samples[s]!));
  } else if (moving) {
    segments.push(makeSegment(samples, 'movement', u, last, samples[u]!));
  } else {
    segments.push(makeSegment(samples, 'stationary', u, last, samples[anchorIdx]!));
  }
  return withDistances(samples, segments);
}

// Stops no longer than `longest` seconds between two moves become part of one move.
export function mergeShortStops(
  samples: readonly CursorSnapshot[],
  segments: readonly CursorPathSegment[],
  longest: number,
): CursorPathSegment[] {
  if (segments.length < 3 || longest <= 0) return segments.map((s) => ({ ...s }));
  const out: CursorPathSegment[] = [];
  for (let i = 0; i < segments.length; i++) {
    const seg = { ...segments[i]! };
    if (seg.type === 'movement') {
      while (
        i + 2 < segments.length &&
        segments[i + 1]!.type === 'stationary' &&
        segments[i + 1]!.endTime - segments[i + 1]!.startTime <= longest &&
        segments[i + 2]!.type === 'movement'
      ) {
        seg.endIdx = segments[i + 2]!.endIdx;
        seg.endTime = segments[i + 2]!.endTime;
        i += 2;
      }
    }
    out.push(seg);
  }
  return withDistances(samples, out);
}

export function smoothCursorSegments(
  samples: readonly CursorSnapshot[],
  segments: readonly CursorPathSegment[],
  sigma: number,
): { smoothedX: number[]; smoothedY: number[] } {
  const smoothedX = samples.map((s) => s.x);
  const smoothedY = samples.map((s) => s.y);
  if (!(sigma > 0)) return { smoothedX, smoothedY };
  const reach = 3 * sigma;
  const twoSigma2 = 2 * sigma * sigma;
  for (const seg of segments) {
    if (seg.type === 'stationary') {
      for (let h = seg.startIdx; h <= seg.endIdx; h++) {
        smoothedX[h] = seg.anchorX;
        smoothedY[h] = seg.anchorY;
      }
      continue;
    }
    // The window slides forward with h: both edges only ever advance.
    let lo = seg.startIdx;
    let hi = seg.startIdx;
    for (let h = seg.startIdx; h <= seg.endIdx; h++) {
      const th = samples[h]!.timestamp;
      while (samples[lo]!.timestamp < th - reach) lo++;
      if (hi < h) hi = h;
      while (hi + 1 <= seg.endIdx && samples[hi + 1]!.timestamp <= th + reach) hi++;
      let sw = 0;
      let sx = 0;
      let sy = 0;
      for (let j = lo; j <= hi; j++) {
        const dt = samples[j]!.timestamp - th;
        if (Math.abs(dt) > reach) continue;
        const w = Math.exp(-(dt * dt) / twoSigma2);
        sw += w;
        sx += w * samples[j]!.x;
        sy += w * samples[j]!.y;
      }
      if (sw > 0) {
        smoothedX[h] = sx / sw;
        smoothedY[h] = sy / sw;
      }
    }
  }
  segments.forEach((seg, k) => {
    if (seg.type !== 'movement') return;
    const before = segments[k - 1]!;
    const after = segments[k + 1]!;
    if (before?.type === 'stationary') {
      smoothedX[seg.startIdx] = before.anchorX;
      smoothedY[seg.startIdx] = before.anchorY;
    }
    if (after?.type === 'stationary') {
      smoothedX[seg.endIdx] = after.anchorX;
      smoothedY[seg.endIdx] = after.anchorY;
    }
  });
  return { smoothedX, smoothedY };
}

export function cursorSmoothingSummary(data: ProcessedCursorData): string[] {
  const segments = data.segments ?? [];
  const stationary = segments.filter((s) => s.type === 'stationary').length;
  const lines = [
    `[cursorSmoothing] segments: ${segments.length} ${JSON.stringify({
      stationary,
      movement: segments.length - stationary,
      original: data.controlPoints.length,
      upsampled: data.original.length,
      preset: data.preset,
    })}`,
  ];
  segments.forEach((s, i) => {
    let line = `  [${i}] ${s.type.padEnd(10)} ${s.startTime.toFixed(3)}s ~ ${s.endTime.toFixed(3)}s (${(s.endTime - s.startTime).toFixed(3)}s)`;
    if (s.type === 'movement') line += ` dist=${s.distance.toFixed(1)}px`;
    lines.push(line);
  });
  return lines;
}

function offResult(samples: CursorSnapshot[], preset: string, config: SmoothingConfig): ProcessedCursorData {
  return { original: samples, controlPoints: samples, preset, config };
}

// Samples out of time order (a damaged file) would break every binary search
// below; they are put in order first. A sorted list is used as it is.
function inTimeOrder(samples: CursorSnapshot[]): CursorSnapshot[] {
  for (let i = 1; i < samples.length; i++) {
    if (!(samples[i]!.timestamp >= samples[i - 1]!.timestamp)) {
      return samples.filter((s) => Number.isFinite(s.timestamp)).sort((a, b) => a.timestamp - b.timestamp);
    }
  }
  return samples;
}

export function processCursorData(input: CursorSnapshot[], preset: string): ProcessedCursorData {
  const samples = inTimeOrder(input);
  const config: SmoothingConfig | undefined = (SMOOTHING_PRESETS as Record<string, SmoothingConfig>)[preset];
  if (preset === 'off' && config) return offResult(samples, preset, config);
  if (config && samples.length < 3) return offResult(samples, preset, config);
  try {
    if (!config) throw new Error(`Unknown smoothing preset: ${preset}`);
    const upsampled = upsampleCursorSamples(samples);
    const box = Math.max(config.epsilon, MIN_STOP_BOX);
    const segments = mergeShortStops(upsampled, segmentCursorPath(upsampled, box), config.epsilon * STOP_SECONDS_PER_PX);
    const result: ProcessedCursorData = { original: upsampled, controlPoints: samples, preset, config, segments };
    console.debug(cursorSmoothingSummary(result).join('\n'));
    const { smoothedX, smoothedY } = smoothCursorSegments(upsampled, segments, config.tension * SIGMA_PER_TENSION);
    result.smoothedX = smoothedX;
    result.smoothedY = smoothedY;
    return result;
  } catch (error) {
    console.warn('[cursorSmoothing] Failed to process cursor data:', error, { preset, dataLength: input.length });
    return offResult(samples, 'off', SMOOTHING_PRESETS.off);
  }
}

export function cursorSegmentAt(segments: readonly CursorPathSegment[] | undefined, t: number): CursorPathSegment | undefined {
  if (!segments || segments.length === 0) return undefined;
  const moving = segments.find((s) => s.type === 'movement' && s.startTime <= t && t <= s.endTime);
  if (moving) return moving;
  const still = segments.find((s) => s.type === 'stationary' && s.startTime <= t && t <= s.endTime);
  if (still) return still;
  return t < segments[0]!.startTime ? segments[0]! : segments[segments.length - 1]!;
}

export function sampleSmoothedPath(
  samples: readonly CursorSnapshot[],
  xs: readonly number[],
  ys: readonly number[],
  from: number,
  to: number,
  t: number,
): { x: number; y: number } {
  if (from === to) return { x: xs[from]!, y: ys[from]! };
  let lo = from;
  let hi = to;
  while (hi > lo + 1) {
    const m = Math.floor((lo + hi) / 2);
    if (samples[m]!.timestamp <= t) lo = m;
    else hi = m;
  }
  const span = samples[hi]!.timestamp - samples[lo]!.timestamp;
  if (span <= 0) return { x: xs[lo]!, y: ys[lo]! };
  const w = Math.min(1, Math.max(0, (t - samples[lo]!.timestamp) / span));
  return { x: xs[lo]! + (xs[hi]! - xs[lo]!) * w, y: ys[lo]! + (ys[hi]! - ys[lo]!) * w };
}

// The later of two equally close samples wins.
export function nearestSampleIndex(samples: readonly { timestamp: number }[], t: number, hint = 0): number {
  const n = samples.length;
  if (n <= 1) return 0;
  let lo = hint > 0 && hint < n && samples[hint]!.timestamp <= t ? hint : 0;
  let hi = n - 1;
  if (samples[hi]!.timestamp < t) return hi;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (samples[mid]!.timestamp >= t) hi = mid;
    else lo = mid + 1;
  }
  if (lo > 0 && Math.abs(t - samples[lo - 1]!.timestamp) < Math.abs(samples[lo]!.timestamp - t)) return lo - 1;
  return lo;
}

function positionOf(s: CursorSnapshot, x: number, y: number): CursorPosition {
  return { x, y, button_pressed: s.button_pressed, cursor_type: s.cursor_type };
}

export function smoothedCursorAt(
  processed: ProcessedCursorData,
  t: number,
  hint = 0,
): { position: CursorPosition; lastIndex: number } | undefined {
  const r = processed.original;
  if (r.length === 0) return undefined;
  try {
    const { segments, smoothedX: xs, smoothedY: ys } = processed;
    if (processed.preset === 'off' || !segments || !xs || !ys) {
      const i = nearestSampleIndex(r, t, hint);
      return { position: positionOf(r[i]!, r[i]!.x, r[i]!.y), lastIndex: i };
    }
    const last = r.length - 1;
    if (t <= r[0]!.timestamp) return { position: positionOf(r[0]!, xs[0]!, ys[0]!), lastIndex: 0 };
    if (t >= r[last]!.timestamp) return { position: positionOf(r[last]!, xs[last]!, ys[last]!), lastIndex: last };
    const seg = cursorSegmentAt(segments, t);
    const i = nearestSampleIndex(r, t, hint);
    const sample = r[i]!;
    if (!seg) return { position: positionOf(sample, sample.x, sample.y), lastIndex: i };
    if (seg.type === 'stationary') return { position: positionOf(sample, seg.anchorX, seg.anchorY), lastIndex: i };
    if (sample.button_pressed) return { position: positionOf(sample, sample.x, sample.y), lastIndex: i };
    const d = seg.endTime - seg.startTime;
    if (d <= 0) return { position: positionOf(sample, xs[seg.startIdx]!, ys[seg.startIdx]!), lastIndex: i };
    const p = Math.min(1, Math.max(0, (t - seg.startTime) / d));
    const e = EASINGS['ease-in-out-expo'](p);
    const eased = p + (e - p) * processed.config.easingIntensity;
    const at = sampleSmoothedPath(r, xs, ys, seg.startIdx, seg.endIdx, seg.startTime + eased * d);
    return { position: positionOf(sample, at.x, at.y), lastIndex: i };
  } catch (error) {
    console.warn('[cursorSmoothing] Failed to get smoothed cursor position:', error, { currentTime: t, lastIndex: hint });
    return undefined;
  }
}
