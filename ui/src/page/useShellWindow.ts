import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackButtonClick } from '../diagnostics';
import { invoke } from '../shell/ipc';
import { currentWindow } from '../shell/window';
import { onCloseRequested } from '../shell/windowEvents';
import { createShellCloseHandler, type ShellCloseSpec } from './shellClose';

// Library and settings close through the core, which brings the main window back.
export function useCloseThroughCore(closeRule: ShellCloseSpec): void {
  useEffect(() => {
    const destroy = () => currentWindow().destroy();
    let unsubscribe = () => {};
    const handler = createShellCloseHandler(closeRule, {
      invoke: (command, args) => invoke(command, args),
      trackButtonClick,
      reportError,
      destroy,
      unsubscribe: () => unsubscribe(),
    });
    unsubscribe = onCloseRequested(handler, destroy);
    return () => unsubscribe();
  }, [closeRule]);
}

// The window title in the window's language; the shell keeps a record of it.
export function useWindowTitle(titleKey: string): void {
  const { t, i18n } = useTranslation();
  useEffect(() => {
    currentWindow()
      .setTitle(t(titleKey))
      .catch((err: unknown) => console.error('Failed to set window title:', err));
  }, [t, titleKey, i18n.language]);
}
