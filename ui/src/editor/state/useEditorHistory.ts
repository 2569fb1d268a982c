// Undo and redo for the editor: the buttons' state and actions, the keyboard
// shortcuts (window, capture phase), and the selection kept free of ids whose
// segment is gone.
import { useAtomValue, useSetAtom } from 'jotai';
import { useCallback, useEffect } from 'react';
import { reportError } from '../../diagnostics/crashReport';
import { projectHistory, projectState, pruneSegmentSelection, segmentSelection } from './cells';
import { historyKeyAction } from './historyKeys';

export function useEditorHistory() {
  const { canUndo, canRedo } = useAtomValue(projectHistory);
  const act = useSetAtom(projectHistory);
  const prune = useSetAtom(pruneSegmentSelection);
  const project = useAtomValue(projectState);
  const selection = useAtomValue(segmentSelection);

  const undo = useCallback(() => {
    if (!canUndo) return;
    try {
      act('undo');
    } catch (error) {
      reportError(error, 'v2_editor_undo', { canUndo });
    }
  }, [act, canUndo]);

  const redo = useCallback(() => {
    if (!canRedo) return;
    try {
      act('redo');
    } catch (error) {
      reportError(error, 'v2_editor_redo', { canRedo });
    }
  }, [act, canRedo]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = historyKeyAction(e);
      if (!action) return;
      e.preventDefault();
      e.stopPropagation();
      if (action === 'undo') undo();
      else redo();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [undo, redo]);

  useEffect(() => prune(), [project.mainVideoSegments, project.textSegments, project.zoomSegments, selection, prune]);

  return { canUndo, canRedo, undo, redo };
}
