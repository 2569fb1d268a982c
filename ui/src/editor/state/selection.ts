// The selection's derived views and its upkeep: ids that no longer name a
// segment of their lane are dropped, so no edit leaves a dangling id.
//
//   selectionCount, selectionKind, pruneSelection, selectionThroughSplit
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

// A split replaces a segment by two halves with new ids; a selected segment
// stays selected as both halves, so what was chosen (and the panel showing it)
// survives the cut. The same object when the split touched nothing selected.
export function selectionThroughSplit(s: SegmentSelection, before: readonly { id: string }[], after: readonly { id: string }[]): SegmentSelection {
  const now = new Set(after.map((x) => x.id));
  const was = new Set(before.map((x) => x.id));
  const gone = s.video.filter((id) => !now.has(id));
  if (gone.length === 0) return s;
  const halves = after.filter((x) => !was.has(x.id)).map((x) => x.id);
  return { ...s, video: [...s.video.filter((id) => now.has(id)), ...halves] };
}
