// The timeline of a fresh project: one video segment over the whole capture and
// one zoom per suggestion of the cursor analysis, its target turned from video
// pixels into fractions of the frame. The analysis lets a region near the end
// run past the capture, so each zoom is cut at the video's end, and one left
// shorter than the shortest overlay is dropped.
//
//   ZoomRegion, buildInitialSegments (also createInitialSegments)
import type { ZoomRegion } from '../../shell/commandMap.generated';
import { createVideoSegment } from '../timeline/segments';
import { generateSegmentId } from '../timeline/timeMapping';
import { MIN_SEGMENT_DURATION, TOUCH_TOLERANCE, ZOOM_SEGMENT_DEFAULTS, type VideoSegment, type ZoomSegment } from '../timeline/types';

// A suggestion of analyze_cursor: the core's ZoomRegion.
export type { ZoomRegion };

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
  const zoomSegments: ZoomSegment[] = [];
  for (const r of regions) {
    const startTime = Math.max(0, r.start_time);
    const endTime = Math.min(duration, r.end_time);
    if (!(endTime - startTime + TOUCH_TOLERANCE >= MIN_SEGMENT_DURATION)) continue;
    const zoom = {
      id: generateSegmentId(),
      startTime,
      endTime,
      ...ZOOM_SEGMENT_DEFAULTS,
      level: r.zoom_level,
      targetX: fraction(r.target_x, videoWidth),
      targetY: fraction(r.target_y, videoHeight),
      selected: false,
    };
    zoomSegments.push(zoom);
  }
  return { videoSegments, zoomSegments };
}

export const createInitialSegments = buildInitialSegments;
