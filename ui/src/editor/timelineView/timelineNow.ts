// What the timeline's handlers read when they run: a pointer or wheel handler
// outlives the render that made it, so it reads the project, the selection and
// the scales of this moment from one ref that every render refreshes.
import type { EditorProject } from '../state/project';
import type { SegmentSelection, TimelineLists } from '../timeline/edits';

export interface TimelineNow {
  project: EditorProject;
  selection: SegmentSelection;
  duration: number;
  playing: boolean;
}

export function listsOf(p: EditorProject): TimelineLists {
  return { mainVideoSegments: p.mainVideoSegments, textSegments: p.textSegments, zoomSegments: p.zoomSegments };
}
