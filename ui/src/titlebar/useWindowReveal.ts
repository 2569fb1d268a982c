import { useEffect, useState } from 'react';
import { reportError, reportWarning } from '../diagnostics/crashReport';
import { invoke } from '../shell/ipc';
import { platformFeatures } from '../shell/platformFeatures';
import {
  documentTitlebarEnvironment,
  titlebarReadyWait,
  type TitlebarWaitOptions,
  type TitlebarWaitState,
} from './titlebarReadyWait';
import { createRevealStep, type RevealRequest } from './windowReveal';

export function useTitlebarReadyWait(options: TitlebarWaitOptions): TitlebarWaitState {
  const waits = platformFeatures().overlayTitlebar;
  const [state, setState] = useState<TitlebarWaitState>({ isReady: !waits, timedOut: false });
  const { timeout, windowName } = options;
  useEffect(() => {
    const wait = titlebarReadyWait({ timeout, windowName }, documentTitlebarEnvironment(), waits, setState);
    return () => wait.stop();
  }, [timeout, windowName, waits]);
  return state;
}

// Starts the title-bar wait when the screen is first shown and asks the core
// to show the window once it is ready or the wait has timed out.
export function useWindowReveal(request: RevealRequest): TitlebarWaitState {
  const state = useTitlebarReadyWait({ windowName: request.windowName });
  const [step] = useState(() => createRevealStep(request, { invoke, reportError, reportWarning }));
  useEffect(() => step(state), [step, state]);
  return state;
}
