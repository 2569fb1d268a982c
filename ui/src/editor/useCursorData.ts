// The editor root's cursor and keyboard data for one recording. A new id starts a
// new load over the old values; a running load is never cancelled, since an
// editor window shows one recording for its whole life.
import { useEffect, useState } from 'react';
import { initialCursorDataState, loadCursorData, type CursorDataState } from './cursorData';

export function useCursorData(recordingId: string): CursorDataState {
  const [state, setState] = useState<CursorDataState>(initialCursorDataState);
  useEffect(() => {
    void loadCursorData(recordingId, (patch) => setState((current) => ({ ...current, ...patch })));
  }, [recordingId]);
  return state;
}
