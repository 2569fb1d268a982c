import { listen } from './events';
import { invoke } from './ipc';

export interface CloseRequest {
  // Keeps the window: the page takes over closing it.
  preventDefault(): void;
}

export type CloseRequestHandler = (request: CloseRequest) => void | Promise<void>;

// Close requests of the calling window. While a page listens the core leaves
// the decision to it: after the handler has run, a request it did not prevent
// ends with the page destroying its window, as a frame's close would have.
export function onCloseRequested(handler: CloseRequestHandler, destroy: () => Promise<void>): () => void {
  let active = true;
  invoke('plugin:event|listen', { event: 'close-requested' }).catch((err: unknown) => {
    console.error('Failed to listen for close requests:', err);
  });
  const unlisten = listen('close-requested', async () => {
    if (!active) return;
    let prevented = false;
    await handler({ preventDefault: () => (prevented = true) });
    if (!prevented) await destroy().catch((err: unknown) => console.error('Failed to destroy window:', err));
  });
  return () => {
    if (!active) return;
    active = false;
    unlisten();
    invoke('plugin:event|unlisten', { event: 'close-requested' }).catch(() => undefined);
  };
}

// The web view's own focus notifications: an app window's page gains and loses
// focus with its window.
export function onFocusChanged(handler: (focused: boolean) => void): () => void {
  const onFocus = () => handler(true);
  const onBlur = () => handler(false);
  window.addEventListener('focus', onFocus);
  window.addEventListener('blur', onBlur);
  return () => {
    window.removeEventListener('focus', onFocus);
    window.removeEventListener('blur', onBlur);
  };
}
