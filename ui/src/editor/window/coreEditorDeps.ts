// The editor controller's project, window and reports as the page's store, the
// core and the shell give them.
import type { createStore } from 'jotai';
import { reportError } from '../../diagnostics/crashReport';
import { trackClickButton } from '../../diagnostics/usageEvents';
import { currentWindow } from '../../shell/window';
import { onCloseRequested } from '../../shell/windowEvents';
import type { ProjectDocument } from '../document/useProjectDocument';
import { keystrokeOverlaysForReset } from '../keystrokes/keystrokeOverlays';
import { committedProjectWriter, projectHistory, projectPatch, projectState, segmentSelection } from '../state/cells';
import { sourceStartOf } from '../timeline/timeMapping';
import type { EditorDeps, EditorPlayback, EditorProjectAccess } from './editorController';

type Store = ReturnType<typeof createStore>;

export interface CoreEditorParts {
  store: Store;
  recordingId: string;
  timeRef: { current: number };
  video(): HTMLVideoElement | null;
  // The document and playback as the latest render has them.
  document(): Pick<ProjectDocument, 'requestClose' | 'closeCancelled'>;
  playback: EditorPlayback;
}

// The document and the selection as the page's cells hold them.
export function storeProjectAccess(store: Store): EditorProjectAccess {
  return {
    current: () => store.get(projectState),
    patch: (change) => store.set(projectPatch, change),
    writeCommitted: (project) => store.set(committedProjectWriter, project),
    resetHistory: () => store.set(projectHistory, 'reset'),
    selection: () => store.get(segmentSelection),
    select: (update) => store.set(segmentSelection, update),
  };
}

export function coreEditorDeps(parts: CoreEditorParts): EditorDeps {
  const { store, recordingId, timeRef } = parts;
  const destroy = () => currentWindow().destroy();
  return {
    project: storeProjectAccess(store),
    playback: parts.playback,
    window: {
      requestClose: () => parts.document().requestClose(),
      closeCancelled: () => parts.document().closeCancelled(),
      destroy,
      onCloseRequested: (onRequest) =>
        onCloseRequested(async (req) => {
          req.preventDefault();
          await onRequest();
        }, destroy),
    },
    timelineTime: () => timeRef.current,
    moveToStart: (first) => {
      timeRef.current = 0;
      const video = parts.video();
      if (video && first) video.currentTime = sourceStartOf(first);
    },
    keystrokeOverlays: (duration) => keystrokeOverlaysForReset(recordingId, duration),
    nextFrame: (run) => void requestAnimationFrame(run),
    click: (elementId) => trackClickButton('editor', elementId),
    reportError: (error, context) => reportError(error, context, { recordingId }),
  };
}
