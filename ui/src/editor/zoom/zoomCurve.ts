// The one zoom curve of preview and export: the camera (scale and target) at a
// timeline time. A region is the stretch where the zoom is fully on
// (start <= t < end); the ramps into and out of it lie outside it, and close
// regions pass into each other without returning to 1x.
//
//   ZoomRegionInput, ZoomState, ZoomCurveResult, toZoomRegionInputs
//   zoomStateAtTime, lerpZoomState, ZoomStateTracker, simpleZoomAtTime
//   previewZoomEases, exportZoomEases (the fallbacks each caller passes)
//   VELOCITY_STEP_SECONDS, cameraBefore
import type { ZoomSegment } from '../timeline/types';
import { getEasing } from './easing';

export interface ZoomRegionInput {
  start_time: number;
  end_time: number;
  target_x: number;
  target_y: number;
  zoom_level: number;
  ease_in?: number;
  ease_out?: number;
  easing?: string;
}

export interface ZoomState {
  scale: number;
  targetX: number;
  targetY: number;
}

export interface ZoomCurveResult {
  state: ZoomState;
  isTransitioning: boolean;
  activeRegion: ZoomRegionInput | null;
  transitionProgress: number;
}

export interface ZoomEases {
  easeIn: number;
  easeOut: number;
  easing: string;
}

export function toZoomRegionInputs(segments: readonly ZoomSegment[], width: number, height: number): ZoomRegionInput[] {
  return segments.map((z) => ({
    start_time: z.startTime,
    end_time: z.endTime,
    target_x: z.targetX * width,
    target_y: z.targetY * height,
    zoom_level: z.level,
    ease_in: z.easeIn,
    ease_out: z.easeOut,
    easing: z.easing,
  }));
}

export function lerpZoomState(a: ZoomState, b: ZoomState, k: number): ZoomState {
  return {
    scale: a.scale + (b.scale - a.scale) * k,
    targetX: a.targetX + (b.targetX - a.targetX) * k,
    targetY: a.targetY + (b.targetY - a.targetY) * k,
  };
}

const held = (state: ZoomState, activeRegion: ZoomRegionInput | null = null): ZoomCurveResult => ({
  state,
  isTransitioning: false,
  activeRegion,
  transitionProgress: 1,
});

const blended = (state: ZoomState, u: number, activeRegion: ZoomRegionInput | null = null): ZoomCurveResult => ({
  state,
  isTransitioning: true,
  activeRegion,
  transitionProgress: u,
});

export function zoomStateAtTime(
  regions: readonly ZoomRegionInput[],
  time: number,
  zoomEaseIn: number,
  zoomEaseOut: number,
  videoWidth: number,
  videoHeight: number,
  easing: string = 'ease-in-out',
): ZoomCurveResult {
  const unzoomed: ZoomState = { scale: 1, targetX: videoWidth / 2, targetY: videoHeight / 2 };
  const usable = regions.filter((r) => Number.isFinite(r.start_time) && Number.isFinite(r.end_time));
  if (usable.length === 0 || !Number.isFinite(time)) return held(unzoomed);
  const sorted = [...usable].sort((a, b) => a.start_time - b.start_time);
  const stateOf = (r: ZoomRegionInput): ZoomState => ({ scale: r.zoom_level, targetX: r.target_x, targetY: r.target_y });
  const easeInOf = (r: ZoomRegionInput) => r.ease_in ?? zoomEaseIn;
  const easeOutOf = (r: ZoomRegionInput) => r.ease_out ?? zoomEaseOut;
  const easingOf = (r: ZoomRegionInput) => getEasing(r.easing ?? easing);
  const t = time;

  const active = sorted.find((r) => r.start_time <= t && t < r.end_time) ?? null;
  let previous: ZoomRegionInput | null = null;
  for (const r of sorted) if (r.end_time <= t) previous = r;
  const next = sorted.find((r) => r.start_time > t) ?? null;

  if (active) {
    const gap = previous ? active.start_time - previous.end_time : Infinity;
    const easeIn = easeInOf(active);
    if (previous && gap < easeIn) {
      const u = Math.min((gap + t - active.start_time) / easeIn, 1);
      if (u < 1) return blended(lerpZoomState(stateOf(previous), stateOf(active), easingOf(active)(u)), u, active);
    }
    return held(stateOf(active), active);
  }

  if (previous && next) {
    const gap = next.start_time - previous.end_time;
    const since = t - previous.end_time;
    const until = next.start_time - t;
    const out = easeOutOf(previous);
    const inn = easeInOf(next);
    if (gap <= 2 * Math.max(out, inn)) {
      if (gap < inn) {
        const u = Math.min(since / inn, 1);
        return blended(lerpZoomState(stateOf(previous), stateOf(next), easingOf(next)(u)), u);
      }
      if (until <= inn) {
        const u = 1 - until / inn;
        return blended(lerpZoomState(stateOf(previous), stateOf(next), easingOf(next)(u)), u);
      }
      return held(stateOf(previous));
    }
    if (since < out) {
      const u = since / out;
      return blended(lerpZoomState(stateOf(previous), unzoomed, easingOf(previous)(u)), u);
    }
    if (until <= inn) {
      const u = 1 - until / inn;
      return blended(lerpZoomState(unzoomed, stateOf(next), easingOf(next)(u)), u);
    }
    return held(unzoomed);
  }

  if (next) {
    const until = next.start_time - t;
    const inn = easeInOf(next);
    if (until <= inn && inn > 0) {
      const u = 1 - until / inn;
      return blended(lerpZoomState(unzoomed, stateOf(next), easingOf(next)(u)), u);
    }
    return held(unzoomed);
  }

  if (previous) {
    const since = t - previous.end_time;
    const out = easeOutOf(previous);
    if (since < out) {
      const u = since / out;
      return blended(lerpZoomState(stateOf(previous), unzoomed, easingOf(previous)(u)), u);
    }
  }
  return held(unzoomed);
}

// The preview's holder: evaluates the curve before every frame and keeps the result.
export class ZoomStateTracker {
  private width: number;
  private height: number;
  private state: ZoomState;
  isTransitioning = false;
  activeRegion: ZoomRegionInput | null = null;

  constructor(width = 1920, height = 1080) {
    this.width = width;
    this.height = height;
    this.state = { scale: 1, targetX: width / 2, targetY: height / 2 };
  }

  updateForTime(
    time: number,
    regions: readonly ZoomRegionInput[],
    easeIn = 1,
    easeOut = 1,
    easing = 'cinematic-in-out',
  ): ZoomState {
    const result = zoomStateAtTime(regions, time, easeIn, easeOut, this.width, this.height, easing);
    this.state = result.state;
    this.isTransitioning = result.isTransitioning;
    this.activeRegion = result.activeRegion;
    return this.state;
  }

  getRenderState(): ZoomState {
    return this.state;
  }

  setVideoDimensions(width: number, height: number): void {
    this.width = width;
    this.height = height;
  }
}

export interface SimpleZoom {
  scale: number;
  translateX: number;
  translateY: number;
  targetX: number;
  targetY: number;
  zoomLevel: number;
}

// The renderer's fallback when it gets regions but no zoom state. Its ramps lie
// inside the region; no caller of this build reaches it with regions.
export function simpleZoomAtTime(
  time: number,
  regions: readonly ZoomRegionInput[],
  easeIn: number,
  easeOut: number,
  easing = 'ease-in-out',
): SimpleZoom {
  const result: SimpleZoom = { scale: 1, translateX: 0, translateY: 0, targetX: 0.5, targetY: 0.5, zoomLevel: 1 };
  const region = regions.find((r) => r.start_time <= time && time <= r.end_time);
  if (!region) return result;
  const ease = getEasing(easing);
  const level = region.zoom_level;
  result.targetX = region.target_x;
  result.targetY = region.target_y;
  result.zoomLevel = level;
  if (time < region.start_time + easeIn) result.scale = 1 + (level - 1) * ease((time - region.start_time) / easeIn);
  else if (time > region.end_time - easeOut) result.scale = 1 + (level - 1) * ease((region.end_time - time) / easeOut);
  else result.scale = level;
  return result;
}

// The fallback eases of the preview: those of the zoom segment under t, else
// of its neighbours.
export function previewZoomEases(segments: readonly ZoomSegment[], t: number): ZoomEases {
  const current = segments.find((z) => z.startTime <= t && t < z.endTime);
  if (current) return { easeIn: current.easeIn, easeOut: current.easeOut, easing: current.easing };
  let previous: ZoomSegment | undefined;
  for (const z of segments) if (z.endTime <= t) previous = z;
  const next = segments.find((z) => z.startTime > t);
  return {
    easeIn: next?.easeIn ?? previous?.easeIn ?? 1,
    easeOut: previous?.easeOut ?? next?.easeOut ?? 1,
    easing: previous?.easing ?? next?.easing ?? 'cinematic-in-out',
  };
}

// How far before a frame its camera's speed is measured: the speed that
// drives the motion blur comes from the curve itself, one export frame apart,
// so a paused, a playing and an exported frame at one time are smeared alike.
export const VELOCITY_STEP_SECONDS = 1 / 60;

// The camera a moment before t, on the timeline's clock (milliseconds), as
// the velocity of the frame at t is measured against.
export function cameraBefore(segments: readonly ZoomSegment[], regions: readonly ZoomRegionInput[], t: number, width: number, height: number): { scale: number; translateX: number; translateY: number; timestamp: number } {
  const before = t - VELOCITY_STEP_SECONDS;
  const e = previewZoomEases(segments, before);
  const z = zoomStateAtTime(regions, before, e.easeIn, e.easeOut, width, height, e.easing).state;
  return { scale: z.scale, translateX: 0, translateY: 0, timestamp: before * 1000 };
}

// The exporter's fallback eases: those of the first zoom segment.
export function exportZoomEases(segments: readonly ZoomSegment[]): ZoomEases {
  const first = segments[0];
  return first ? { easeIn: first.easeIn, easeOut: first.easeOut, easing: first.easing } : { easeIn: 0.3, easeOut: 0.3, easing: 'ease-in-out' };
}
