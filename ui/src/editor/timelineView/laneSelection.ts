// Which segments a click or a rubber band selects, as plain data: a click
// selects one segment or, with a modifier, toggles it in the selection; a band
// selects what it crosses on the lanes it touches, added to what was selected
// before when Shift was held.
//
//   noSelection, onlySelected, toggled, videoClickSelection, overlayClickSelection,
//   crossedSegments, bandSelection, RUBBER_BAND_START_PX, rubberBandStarted, canDeleteSelection
import type { SegmentSelection, TimelineLists } from '../timeline/edits';
import type { OverlaySegment } from '../timeline/types';

export type Lane = 'video' | 'text' | 'zoom';

// A fresh empty selection (each write is a new value).
export const noSelection = (): SegmentSelection => ({ video: [], text: [], zoom: [] });

export const onlySelected = (lane: Lane, id: string): SegmentSelection => ({ ...noSelection(), [lane]: [id] });

export const toggled = (ids: readonly string[], id: string): string[] => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]);

// Shift toggles a video segment; a plain click selects it alone.
export function videoClickSelection(s: SegmentSelection, id: string, shift: boolean): SegmentSelection {
  return shift ? { ...s, video: toggled(s.video, id) } : { video: [id], text: [], zoom: [] };
}

// `toggle` (Shift, or Ctrl/Cmd on the zoom lane) toggles; a plain click selects it alone.
export function overlayClickSelection(s: SegmentSelection, lane: 'text' | 'zoom', id: string, toggle: boolean): SegmentSelection {
  return toggle ? { ...s, [lane]: toggled(s[lane], id) } : onlySelected(lane, id);
}

// The ids of the segments that overlap the open interval (t0, t1).
export function crossedSegments(list: readonly OverlaySegment[], t0: number, t1: number): string[] {
  return list.filter((s) => s.startTime < t1 && s.endTime > t0).map((s) => s.id);
}

const union = (a: readonly string[], b: readonly string[]) => [...new Set([...a, ...b])];

// The selection while a band spans t0..t1 over the lanes it touches.
export function bandSelection(
  lists: TimelineLists,
  t0: number,
  t1: number,
  touches: (lane: Lane) => boolean,
  shift: boolean,
  before: SegmentSelection,
): SegmentSelection {
  const next = {
    video: touches('video') ? crossedSegments(lists.mainVideoSegments, t0, t1) : [],
    text: touches('text') ? crossedSegments(lists.textSegments, t0, t1) : [],
    zoom: touches('zoom') ? crossedSegments(lists.zoomSegments, t0, t1) : [],
  };
  return shift ? { video: union(before.video, next.video), text: union(before.text, next.text), zoom: union(before.zoom, next.zoom) } : next;
}

// A press becomes a band once the pointer has left a 5 px square around it.
export const RUBBER_BAND_START_PX = 5;
export function rubberBandStarted(dx: number, dy: number): boolean {
  return Math.abs(dx) > RUBBER_BAND_START_PX || Math.abs(dy) > RUBBER_BAND_START_PX;
}

// Delete has work to do: any text or zoom, or some video segments but never all.
export function canDeleteSelection(s: SegmentSelection, videoCount: number): boolean {
  return s.text.length > 0 || s.zoom.length > 0 || (s.video.length > 0 && s.video.length < videoCount);
}
