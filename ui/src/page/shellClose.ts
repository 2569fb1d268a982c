import type { CloseRequest } from '../shell/windowEvents';

export interface ShellCloseSpec {
  label: 'library' | 'settings';
  screenName: string;
  failureMessage: string;
  failureContext: string;
}

export interface ShellCloseDeps {
  invoke: (command: 'close_window', args: { label: string }) => Promise<unknown>;
  trackButtonClick: (screenName: string, elementId: string) => void;
  reportError: (error: unknown, context: string) => void;
  destroy: () => Promise<void>;
  unsubscribe: () => void;
}

// The first close request goes through the core, which shows the main window
// again; later ones are left alone and end with the page destroying the window.
// A core that can't close the window still sees it go.
export function createShellCloseHandler(closeRule: ShellCloseSpec, deps: ShellCloseDeps) {
  let closing = false;
  return async (request: CloseRequest): Promise<void> => {
    if (closing) return;
    closing = true;
    request.preventDefault();
    deps.trackButtonClick(closeRule.screenName, 'button_close_window');
    deps.unsubscribe();
    try {
      await deps.invoke('close_window', { label: closeRule.label });
    } catch (err) {
      console.error(closeRule.failureMessage, err);
      deps.reportError(err, closeRule.failureContext);
      await deps.destroy().catch(() => undefined);
    }
  };
}

export const libraryClose: ShellCloseSpec = {
  label: 'library',
  screenName: 'library',
  failureMessage: 'Failed to close library window:',
  failureContext: 'close_library_window',
};

export const settingsClose: ShellCloseSpec = {
  label: 'settings',
  screenName: 'settings',
  failureMessage: 'Failed to close settings window:',
  failureContext: 'close_settings_window',
};
