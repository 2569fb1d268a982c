import type { ReportExtra } from '../diagnostics/crashReport';
import type { ArgsOf } from '../shell/commandMap';
import type { TitlebarWaitState } from './titlebarReadyWait';

// The commands that show a window once its page is ready.
export type RevealCommand = 'show_main_window' | 'make_library_window_visible' | 'make_settings_window_visible' | 'make_editor_window_visible';

export interface RevealRequest<C extends RevealCommand = RevealCommand> {
  windowName: string;
  command: C;
  args: ArgsOf<C>;
  timeoutWarning: string;
  timeoutContext: string;
  failureContext: string;
  failureExtra?: ReportExtra;
}

export const mainWindowReveal: RevealRequest = {
  windowName: 'main',
  command: 'show_main_window',
  args: {},
  timeoutWarning: 'Wimbrel titlebar initialization timed out',
  timeoutContext: 'wimbrel_init',
  failureContext: 'show_main_window',
} satisfies RevealRequest<'show_main_window'>;

export const libraryWindowReveal: RevealRequest = {
  windowName: 'library',
  command: 'make_library_window_visible',
  args: {},
  timeoutWarning: 'Wimbrel titlebar initialization timed out (library)',
  timeoutContext: 'wimbrel_init_library',
  failureContext: 'make_library_window_visible',
} satisfies RevealRequest<'make_library_window_visible'>;

export const settingsWindowReveal: RevealRequest = {
  windowName: 'settings',
  command: 'make_settings_window_visible',
  args: {},
  timeoutWarning: 'Wimbrel titlebar initialization timed out (settings)',
  timeoutContext: 'wimbrel_init_settings',
  failureContext: 'make_settings_window_visible',
} satisfies RevealRequest<'make_settings_window_visible'>;

export function editorWindowReveal(recordingId: string): RevealRequest {
  return {
    windowName: 'editor',
    command: 'make_editor_window_visible',
    args: { recordingId },
    timeoutWarning: 'Wimbrel titlebar initialization timed out (editor)',
    timeoutContext: 'wimbrel_init_editor',
    failureContext: 'make_editor_window_visible',
    failureExtra: { recordingId },
  } satisfies RevealRequest<'make_editor_window_visible'>;
}

export interface RevealDeps {
  invoke: (command: RevealCommand, args: ArgsOf<RevealCommand>) => Promise<unknown>;
  reportError: (error: unknown, context: string, extra?: ReportExtra) => void;
  reportWarning: (message: string, context: string) => void;
}

// The page's reveal step, run on every change of the wait's state. It asks to
// be shown once per page load; a failed request is reported, not retried, and
// leaves the window as the core built it.
export function createRevealStep(request: RevealRequest, deps: RevealDeps): (state: TitlebarWaitState) => void {
  let sent = false;
  return (state) => {
    if (sent || (!state.isReady && !state.timedOut)) return;
    sent = true;
    deps.invoke(request.command, request.args).catch((err: unknown) => {
      deps.reportError(err, request.failureContext, request.failureExtra);
    });
    if (state.timedOut) deps.reportWarning(request.timeoutWarning, request.timeoutContext);
  };
}
