// The composite edits: each changes the video lane and carries the overlay
// lanes along, and returns the lists to write together as one project write,
// so that each is one undo step.
//
//   deleteSelection, deleteOneSegment, removeGapEverywhere, restoreGapEverywhere,
//   changeSpeed, SpeedGesture, rippleResizeEdit
import { removeIntervalsFromOverlays, remapOverlaysForSpeed, shiftOverlaysAfterResize, shiftOverlaysForInsert } from './overlays';
import {
  applySegmentSpeed,
  buildSpeedChanges,
  deletedIntervals,
  removeTimelineGap,
  restoreShiftFor,
  restoreSourceGap,
  rippleDeleteSegments,
  rippleResizeEnd,
  rippleResizeStart,
  type ResizeLimits,
} from './segments';
import { isValidSpeed, timelineDuration } from './timeMapping';
import type { SourceGap, TimelineTextSegment, VideoSegment, ZoomSegment } from './types';

export interface TimelineLists {
  mainVideoSegments: VideoSegment[];
  textSegments: TimelineTextSegment[];
  zoomSegments: ZoomSegment[];
}

export interface SegmentSelection {
  video: string[];
  text: string[];
  zoom: string[];
}

export const EMPTY_SELECTION: Readonly<SegmentSelection> = Object.freeze({ video: [], text: [], zoom: [] });

// Deleting every video segment would leave nothing to show: that part is
// skipped, while the selected text and zoom segments still go.
export function deleteSelection(lists: TimelineLists, selection: SegmentSelection): TimelineLists {
  let { mainVideoSegments, textSegments, zoomSegments } = lists;
  const videoIds = new Set(selection.video);
  const remaining = mainVideoSegments.filter((s) => !videoIds.has(s.id)).length;
  if (videoIds.size > 0 && remaining > 0 && remaining < mainVideoSegments.length) {
    const intervals = deletedIntervals(mainVideoSegments, selection.video);
    mainVideoSegments = rippleDeleteSegments(mainVideoSegments, selection.video);
    textSegments = removeIntervalsFromOverlays(textSegments, intervals);
    zoomSegments = removeIntervalsFromOverlays(zoomSegments, intervals);
  }
  const textIds = new Set(selection.text);
  const zoomIds = new Set(selection.zoom);
  return {
    mainVideoSegments,
    textSegments: textSegments.filter((t) => !textIds.has(t.id)),
    zoomSegments: zoomSegments.filter((z) => !zoomIds.has(z.id)),
  };
}

// A segment's own delete: it takes the lane's selection with it when it is part of it.
export function deleteOneSegment(
  lists: TimelineLists,
  selection: SegmentSelection,
  lane: 'video' | 'text' | 'zoom',
  id: string,
): TimelineLists {
  if (lane === 'zoom') return { ...lists, zoomSegments: lists.zoomSegments.filter((z) => z.id !== id) };
  const ids = selection[lane].includes(id) ? selection[lane] : [id];
  return deleteSelection(lists, { ...EMPTY_SELECTION, [lane]: ids });
}

export function removeGapEverywhere(lists: TimelineLists, gapStart: number, gapDuration: number): TimelineLists {
  return {
    mainVideoSegments: removeTimelineGap(lists.mainVideoSegments, gapStart, gapDuration),
    textSegments: removeTimelineGap(lists.textSegments, gapStart, gapDuration),
    zoomSegments: removeTimelineGap(lists.zoomSegments, gapStart, gapDuration),
  };
}

export function restoreGapEverywhere(lists: TimelineLists, gap: SourceGap): TimelineLists {
  const { point, shift } = restoreShiftFor(lists.mainVideoSegments, gap);
  const mainVideoSegments = restoreSourceGap(lists.mainVideoSegments, gap);
  if (!(shift > 0)) return { ...lists, mainVideoSegments };
  return {
    mainVideoSegments,
    textSegments: shiftOverlaysForInsert(lists.textSegments, point, shift),
    zoomSegments: shiftOverlaysForInsert(lists.zoomSegments, point, shift),
  };
}

// The lists to write after a speed change; only the video lane when no segment
// changed length. A refused speed gives the lists back as they were.
export function changeSpeed(lists: TimelineLists, ids: readonly string[], speed: number): Partial<TimelineLists> {
  if (!isValidSpeed(speed)) return {};
  const mainVideoSegments = applySegmentSpeed(lists.mainVideoSegments, ids, speed);
  const changes = buildSpeedChanges(lists.mainVideoSegments, mainVideoSegments, ids);
  if (changes.length === 0) return { mainVideoSegments };
  return {
    mainVideoSegments,
    textSegments: remapOverlaysForSpeed(lists.textSegments, changes),
    zoomSegments: remapOverlaysForSpeed(lists.zoomSegments, changes),
  };
}

// One drag of the speed slider: every value is applied to the lists as they
// were when the drag began, so the result depends on the final value alone.
export class SpeedGesture {
  private snapshot: TimelineLists | null = null;

  apply(current: TimelineLists, ids: readonly string[], speed: number): Partial<TimelineLists> {
    if (!this.snapshot) this.snapshot = current;
    return changeSpeed(this.snapshot, ids, speed);
  }

  end(): void {
    this.snapshot = null;
  }
}

export function rippleResizeEdit(
  lists: TimelineLists,
  id: string,
  edge: 'start' | 'end',
  delta: number,
  limits: ResizeLimits,
  durationBefore: number = timelineDuration(lists.mainVideoSegments, lists.textSegments),
): Partial<TimelineLists> {
  const resize = edge === 'start' ? rippleResizeStart : rippleResizeEnd;
  const r = resize(lists.mainVideoSegments, id, delta, limits);
  if (!r.hasLaterSegments || r.shift === 0) return { mainVideoSegments: r.segments };
  const limit = durationBefore + r.shift;
  return {
    mainVideoSegments: r.segments,
    textSegments: shiftOverlaysAfterResize(lists.textSegments, r.point, r.shift, limit),
    zoomSegments: shiftOverlaysAfterResize(lists.zoomSegments, r.point, r.shift, limit),
  };
}
