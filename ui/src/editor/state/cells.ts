// The editor page's state cells. Every write of the project outside a gesture
// is one undo step; during a slider or colour gesture only the live project
// changes (the preview follows the drag) and the gesture's end commits once.
//
//   liveProject, committedProject, gestureActive, projectState, committedProjectWriter
//   gestureControl, projectFieldCells, projectPatch, projectHistory, projectHistoryStack
//   segmentSelection, selection views, timeline cells, media cells, derived track offsets
import { atom, type PrimitiveAtom, type WritableAtom } from 'jotai';
import type { SegmentSelection } from '../timeline/edits';
import type { CursorSnapshot } from '../cursor/types';
import { HISTORY_LIMIT, canRedo, canUndo, pushHistory, redoHistory, startHistory, undoHistory, type UndoStack } from './history';
import { EDITOR_PROJECT_FIELDS, newProjectDefaults, type EditorProject } from './project';
import { pruneSelection, selectionCount, selectionKind } from './selection';
import { micAudioOffset, systemAudioOffset, webcamOffset, type TrackSync } from './trackOffsets';

type Update<T> = T | ((current: T) => T);
const resolve = <T>(update: Update<T>, current: T): T =>
  typeof update === 'function' ? (update as (c: T) => T)(current) : update;

const initialProject = newProjectDefaults();

export const liveProject = atom<EditorProject>(initialProject);
export const committedProject = atom<EditorProject>(initialProject);
export const gestureActive = atom(false);
export const projectHistoryStack = atom<UndoStack<EditorProject>>(startHistory(initialProject));
// Newest first, for the same bound as the history.
export const recentCommits = atom<EditorProject[]>([]);

type Getter = <V>(a: import('jotai').Atom<V>) => V;
type Setter = <V, A extends unknown[], R>(a: WritableAtom<V, A, R>, ...args: A) => R;

function commit(get: Getter, set: Setter, value: EditorProject): void {
  set(committedProject, value);
  set(liveProject, value);
  const history = get(projectHistoryStack);
  if (history.action !== null) return;
  set(projectHistoryStack, pushHistory(history, value));
  set(recentCommits, [value, ...get(recentCommits)].slice(0, HISTORY_LIMIT));
}

export const committedProjectWriter = atom(
  (get) => get(committedProject),
  (get, set, value: EditorProject) => commit(get, set, value),
);

export const projectState = atom(
  (get) => get(liveProject),
  (get, set, update: Update<EditorProject>) => {
    const next = resolve(update, get(liveProject));
    if (get(gestureActive)) set(liveProject, next);
    else commit(get, set, next);
  },
);

export const gestureControl = atom(
  (get) => get(gestureActive),
  (get, set, action: 'begin' | 'end') => {
    if (action === 'begin') {
      set(gestureActive, true);
      return;
    }
    if (!get(gestureActive)) return;
    set(gestureActive, false);
    const live = get(liveProject);
    if (live !== get(committedProject)) commit(get, set, live);
  },
);

type FieldCells = {
  [K in keyof EditorProject]: WritableAtom<EditorProject[K], [Update<EditorProject[K]>], void>;
};

function fieldCell<K extends keyof EditorProject>(key: K): FieldCells[K] {
  return atom(
    (get) => get(projectState)[key],
    (get, set, update: Update<EditorProject[K]>) => {
      const project = get(projectState);
      set(projectState, { ...project, [key]: resolve(update, project[key]) });
    },
  ) as FieldCells[K];
}

export const projectFieldCells = Object.fromEntries(EDITOR_PROJECT_FIELDS.map((k) => [k, fieldCell(k)])) as FieldCells;

// Several fields in one write, so a composite edit is one undo step.
export const projectPatch = atom(
  null,
  (get, set, patch: Partial<EditorProject> | ((current: EditorProject) => Partial<EditorProject>)) => {
    const project = get(projectState);
    const changes = typeof patch === 'function' ? patch(project) : patch;
    set(projectState, { ...project, ...changes });
  },
);

export type HistoryAction = 'undo' | 'redo' | 'reset';

export const projectHistory = atom(
  (get) => ({ canUndo: canUndo(get(projectHistoryStack)), canRedo: canRedo(get(projectHistoryStack)) }),
  (get, set, action: HistoryAction) => {
    set(gestureControl, 'end');
    if (action === 'reset') {
      set(projectHistoryStack, { index: -1, stack: [], action: null });
      set(recentCommits, []);
      return;
    }
    const step = action === 'undo' ? undoHistory(get(projectHistoryStack)) : redoHistory(get(projectHistoryStack));
    if (!step) return;
    set(projectHistoryStack, step.history);
    commit(get, set, step.state);
    set(projectHistoryStack, { ...step.history, action: null });
  },
);

// Selection and timeline.
export const segmentSelection = atom<SegmentSelection>({ video: [], text: [], zoom: [] });
export const selectionBox = atom<{ startX: number; startY: number; endX: number; endY: number } | null>(null);
export const selectionCountCell = atom((get) => selectionCount(get(segmentSelection)));
export const selectionKindCell = atom((get) => selectionKind(get(segmentSelection)));
const selectedOf = <T extends { id: string }>(list: readonly T[], ids: readonly string[]) => {
  const chosen = new Set(ids);
  return list.filter((s) => chosen.has(s.id));
};
export const selectedVideoSegments = atom((get) => selectedOf(get(projectState).mainVideoSegments, get(segmentSelection).video));
export const selectedTextSegments = atom((get) => selectedOf(get(projectState).textSegments, get(segmentSelection).text));
export const selectedZoomSegments = atom((get) => selectedOf(get(projectState).zoomSegments, get(segmentSelection).zoom));

// Drops ids whose segment is gone; run whenever a list or the selection changes.
export const pruneSegmentSelection = atom(null, (get, set) => {
  const p = get(projectState);
  const current = get(segmentSelection);
  const next = pruneSelection(current, { video: p.mainVideoSegments, text: p.textSegments, zoom: p.zoomSegments });
  if (next !== current) set(segmentSelection, next);
});

export const snapTarget = atom<unknown>(null);
export const timelineZoomLevel = atom(1);
export const splitMode = atom(false);
export const timelineZooming = atom(false);
export const systemWaveform = atom<unknown>(null);
export const microphoneWaveform = atom<unknown>(null);
export const waveformLoading = atom(false);
export const editorCursorData = atom<CursorSnapshot[]>([]);

// Media, written by the editor root and playback.
const cell = <T>(initial: T): PrimitiveAtom<T> => atom(initial) as PrimitiveAtom<T>;
export const mainVideoElement = cell<HTMLVideoElement | null>(null);
export const isPlaying = cell(false);
export const playRequest = cell(false);
export const sourceDuration = cell(0);
export const mediaReady = cell(false);
export const activeSidePanel = cell<string | null>('background');
export const sidePanelWidth = cell(360);
export const hasWebcam = cell<boolean | null>(null);
export const webcamPath = cell<string | null>(null);
export const webcamVideoElement = cell<HTMLVideoElement | null>(null);
export const hasSystemAudio = cell<boolean | null>(null);
export const hasMicrophone = cell<boolean | null>(null);
export const systemAudioElement = cell<HTMLAudioElement | null>(null);
export const microphoneElement = cell<HTMLAudioElement | null>(null);
export const systemGain = cell<unknown>(null);
export const microphoneGain = cell<unknown>(null);
export const musicElement = cell<HTMLAudioElement | null>(null);
export const musicDuration = cell(0);
export const recordingFolder = cell<string | null>(null);
export const recordingId = cell<string | null>(null);
export const systemAudioDuration = cell(0);
export const microphoneDuration = cell(0);
export const webcamDuration = cell(0);
export const trackSync = cell<TrackSync | null>(null);

export const systemAudioOffsetCell = atom((get) => systemAudioOffset(get(trackSync), get(systemAudioDuration), get(sourceDuration)));
export const micAudioOffsetCell = atom((get) => micAudioOffset(get(trackSync), get(microphoneDuration), get(sourceDuration)));
export const webcamOffsetCell = atom((get) => webcamOffset(get(trackSync), get(webcamDuration), get(sourceDuration)));

// One image element per id for the whole page, loaded for canvas use.
const imageCache = new Map<string, HTMLImageElement>();
export function cachedImage(id: string, src: string, onDone?: (image: HTMLImageElement) => void): HTMLImageElement {
  const known = imageCache.get(id);
  if (known) {
    if (onDone) {
      if (known.complete) onDone(known);
      else known.addEventListener('load', () => onDone(known), { once: true });
    }
    return known;
  }
  const image = new Image();
  image.crossOrigin = 'anonymous';
  if (onDone) {
    image.addEventListener('load', () => onDone(image), { once: true });
    image.addEventListener('error', () => onDone(image), { once: true });
  }
  image.src = src;
  imageCache.set(id, image);
  return image;
}
