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
import { createRevealStep, type RevealSpec } from './windowReveal';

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
export function useWindowReveal(spec: RevealSpec): TitlebarWaitState {
  const state = useTitlebarReadyWait({ windowName: spec.windowName });
  const [step] = useState(() => createRevealStep(spec, { invoke, reportError, reportWarning }));
  useEffect(() => step(state), [step, state]);
  return state;
}
