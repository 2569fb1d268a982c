// The editor window's document keeper as a hook: one keeper per recording and
// video path, fed every write of the project state, flushed on focus loss.
// The window asks it before closing (`requestClose`).
//
//   useProjectDocument (also useV2Project)
import { useStore } from 'jotai';
import { useEffect, useRef, useState } from 'react';
import { onFocusChanged } from '../../shell/windowEvents';
import { committedProjectWriter, projectHistory, projectPatch, projectState } from '../state/cells';
import type { EditorProject } from '../state/project';
import { coreKeeperDeps } from './coreKeeperDeps';
import { DocumentKeeper, type CloseDecision, type KeeperDeps, type KeeperStatus } from './documentKeeper';

export interface ProjectDocumentOptions {
  recordingId: string;
  videoPath: string;
  videoHeight?: number | null;
  captureMode?: string | null;
  sourceDuration?: number;
  deps?: KeeperDeps;
}

export interface ProjectDocument extends KeeperStatus {
  requestClose(): Promise<CloseDecision>;
  closeCancelled(): void;
}

const LOADING: KeeperStatus = { phase: 'loading', isLoading: true, isProjectLoaded: false, savingEnabled: false, notice: null };

export function useProjectDocument(options: ProjectDocumentOptions): ProjectDocument {
  const { recordingId, videoPath, videoHeight, captureMode, sourceDuration, deps = coreKeeperDeps } = options;
  const store = useStore();
  const [status, setStatus] = useState<KeeperStatus>(LOADING);
  const keeperRef = useRef<DocumentKeeper | null>(null);

  useEffect(() => {
    setStatus(LOADING);
    const keeper = new DocumentKeeper(
      recordingId,
      videoPath,
      {
        get: () => store.get(projectState),
        replace: (project: EditorProject) => store.set(committedProjectWriter, project),
        // A new project's fill-ins are where its history starts, not steps to undo.
        patch: (changes) => {
          store.set(projectPatch, changes);
          store.set(projectHistory, 'reset');
          store.set(committedProjectWriter, store.get(projectState));
        },
      },
      deps,
      setStatus,
    );
    keeperRef.current = keeper;
    let previous = store.get(projectState);
    const unsubscribe = store.sub(projectState, () => {
      const next = store.get(projectState);
      const before = previous;
      previous = next;
      keeper.projectChanged(before, next);
    });
    const stopFocus = onFocusChanged((focused) => {
      if (!focused) void keeper.flush();
    });
    void keeper.start();
    return () => {
      unsubscribe();
      stopFocus();
      keeper.dispose();
      if (keeperRef.current === keeper) keeperRef.current = null;
    };
  }, [recordingId, videoPath, store, deps]);

  useEffect(() => {
    keeperRef.current?.captureInfo({ videoHeight, captureMode, sourceDuration });
  }, [videoHeight, captureMode, sourceDuration, status.isLoading]);

  return {
    ...status,
    requestClose: () => keeperRef.current?.requestClose() ?? Promise.resolve<CloseDecision>('close'),
    closeCancelled: () => keeperRef.current?.closeCancelled(),
  };
}

export const useV2Project = useProjectDocument;
