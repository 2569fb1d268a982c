// Which source moment each output frame shows. Output time is timeline time:
// frame i is at i / fps on the editor's timeline, the source time there comes
// from the editor's one mapping, and a timeline gap has no source time (the
// frame shows the backdrop alone, as the preview does).
//
//   getTotalFrames, framesToExport, keyFrameInterval, frameTimeline, frameSourceTime, webcamTimeAt
//   FrameRange, laneSegments
import { timelineToSourceTime } from '../editor/timeline/timeMapping';
import type { VideoSegment } from '../editor/timeline/types';

// Float products such as 2.1 * 30 land a hair above the whole number they mean.
const FRAME_EPSILON = 1e-9;

export function getTotalFrames(duration: number, fps: number): number {
  if (!(duration > 0) || !(fps > 0) || !Number.isFinite(duration * fps)) return 0;
  return Math.ceil(duration * fps - FRAME_EPSILON);
}

// The frames a run draws: a GIF's at its own rate, a video's at the output rate.
export function framesToExport(duration: number, run: { readonly format: string; readonly fps: number; readonly gifFps: number }): number {
  return getTotalFrames(duration, run.format === 'gif' ? run.gifFps : run.fps);
}

export function keyFrameInterval(fps: number): number {
  return Math.max(1, Math.round(2 * fps));
}

export function frameTimeline(index: number, fps: number): number {
  return index / fps;
}

// The source time shown at output time t, or null inside a gap or past the end.
export function frameSourceTime(segments: readonly VideoSegment[], t: number): number | null {
  return timelineToSourceTime(segments, t)?.sourceTime ?? null;
}

// The webcam's own clock at source time u; negative while it had not started.
export function webcamTimeAt(sourceTime: number, webcamOffset: number): number {
  return sourceTime - webcamOffset;
}

export interface FrameRange {
  // First frame and one past the last.
  start: number;
  end: number;
}

// The frames cut into runs of `length` (one key-frame interval each) and dealt
// out to `lanes` encoders in turn: lane k takes runs k, k + lanes, k + 2 lanes...
// Each run starts with a key frame, so the runs' streams join in order.
export function laneSegments(totalFrames: number, length: number, lanes: number): FrameRange[][] {
  const n = Math.max(0, Math.floor(totalFrames));
  const size = Math.max(1, Math.floor(length));
  const count = Math.max(1, Math.min(Math.floor(lanes), Math.ceil(n / size)));
  const out: FrameRange[][] = Array.from({ length: count }, () => []);
  for (let start = 0, k = 0; start < n; start += size, k++) out[k % count]!.push({ start, end: Math.min(n, start + size) });
  return out;
}
