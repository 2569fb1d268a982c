// The timeline of a fresh project: one video segment over the whole capture and
// one zoom per suggestion of the cursor analysis, its target turned from video
// pixels into fractions of the frame. Suggestions are taken as they come.
//
//   ZoomRegion, buildInitialSegments (also createInitialSegments)
import { createVideoSegment } from '../timeline/segments';
import { generateSegmentId } from '../timeline/timeMapping';
import { ZOOM_SEGMENT_DEFAULTS, type VideoSegment, type ZoomSegment } from '../timeline/types';

export interface ZoomRegion {
  start_time: number;
  end_time: number;
  target_x: number;
  target_y: number;
  zoom_level: number;
}

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

function fraction(value: number, size: number): number {
  return size > 0 ? clamp01(value / size) : 0.5;
}

export function buildInitialSegments(
  duration: number,
  regions: readonly ZoomRegion[],
  videoWidth: number,
  videoHeight: number,
): { videoSegments: VideoSegment[]; zoomSegments: ZoomSegment[] } {
  const videoSegments = [createVideoSegment(0, duration, 0)];
  const zoomSegments = regions.map((r) => ({
    id: generateSegmentId(),
    startTime: r.start_time,
    endTime: r.end_time,
    ...ZOOM_SEGMENT_DEFAULTS,
    level: r.zoom_level,
    targetX: fraction(r.target_x, videoWidth),
    targetY: fraction(r.target_y, videoHeight),
    selected: false,
  }));
  return { videoSegments, zoomSegments };
}

export const createInitialSegments = buildInitialSegments;
