import type { CommandName } from './commandMap';
import { invoke } from './ipc';
import { currentWindowLabel } from './label';

// The calling page's window. Operations are thin commands of the window shell,
// addressed by label; the core checks each against the window's grants.
export interface WindowHandle {
  readonly label: string;
  show(): Promise<void>;
  hide(): Promise<void>;
  close(): Promise<void>;
  destroy(): Promise<void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  isMaximized(): Promise<boolean>;
  setFocus(): Promise<void>;
  setTitle(title: string): Promise<void>;
}

type WindowOp = Extract<CommandName, `plugin:window|${string}`> extends `plugin:window|${infer Op}` ? Op : never;

function windowOp<T = void>(label: string, op: WindowOp, extra: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(`plugin:window|${op}`, { label, ...extra });
}

export function windowHandle(label: string): WindowHandle {
  return {
    label,
    show: () => windowOp(label, 'show'),
    hide: () => windowOp(label, 'hide'),
    close: () => windowOp(label, 'close'),
    destroy: () => windowOp(label, 'destroy'),
    minimize: () => windowOp(label, 'minimize'),
    toggleMaximize: () => windowOp(label, 'toggle_maximize'),
    isMaximized: () => windowOp<boolean>(label, 'is_maximized'),
    setFocus: () => windowOp(label, 'set_focus'),
    setTitle: async (title: string) => {
      // A Chromium app window takes its title from the document, so this is
      // immediate here; the shell is told as well for its own records.
      if (typeof document !== 'undefined') document.title = title;
      await windowOp(label, 'set_title', { value: title });
    },
  };
}

let current: WindowHandle | null = null;

export function currentWindow(): WindowHandle {
  current ??= windowHandle(currentWindowLabel());
  return current;
}
