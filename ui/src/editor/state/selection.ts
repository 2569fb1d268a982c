// The selection's derived views and its upkeep: ids that no longer name a
// segment of their lane are dropped, so no edit leaves a dangling id.
//
//   selectionCount, selectionKind, pruneSelection
import type { SegmentSelection } from '../timeline/edits';

export function selectionCount(s: SegmentSelection): number {
  return s.video.length + s.text.length + s.zoom.length;
}

export function selectionKind(s: SegmentSelection): 'video' | 'text' | 'zoom' | 'mixed' | null {
  const lanes = (['video', 'text', 'zoom'] as const).filter((lane) => s[lane].length > 0);
  if (lanes.length === 0) return null;
  return lanes.length > 1 ? 'mixed' : lanes[0]!;
}

// The same object when nothing was dropped, so the cell is not rewritten.
export function pruneSelection(
  s: SegmentSelection,
  lists: { video: readonly { id: string }[]; text: readonly { id: string }[]; zoom: readonly { id: string }[] },
): SegmentSelection {
  let changed = false;
  const keep = (ids: string[], segments: readonly { id: string }[]) => {
    const known = new Set(segments.map((x) => x.id));
    const kept = ids.filter((id) => known.has(id));
    if (kept.length !== ids.length) changed = true;
    return kept;
  };
  const next = { video: keep(s.video, lists.video), text: keep(s.text, lists.text), zoom: keep(s.zoom, lists.zoom) };
  return changed ? next : s;
}
