// A split of the video lane as every caller applies it: the new list replaces
// the old only when a segment was really cut, and what was selected stays
// selected through the cut (as both halves).
import type { SegmentSelection } from '../timeline/edits';
import type { VideoSegment } from '../timeline/types';
import { selectionThroughSplit } from './selection';

export interface SplitTarget {
  patch(change: { mainVideoSegments: VideoSegment[] }): void;
  select(update: (s: SegmentSelection) => SegmentSelection): void;
}

// Whether the lane changed.
export function splitKeepingSelection(target: SplitTarget, before: VideoSegment[], after: VideoSegment[]): boolean {
  if (after.length === before.length) return false;
  target.patch({ mainVideoSegments: after });
  target.select((s) => selectionThroughSplit(s, before, after));
  return true;
}
