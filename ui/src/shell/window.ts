import type { AnswerOf, CommandName } from './commandMap';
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

type WindowCommand = Extract<CommandName, `plugin:window|${string}`>;
type WindowOp = WindowCommand extends `plugin:window|${infer Op}` ? Op : never;
// The operations that read the target's label alone.
type PlainOp = Exclude<WindowOp, 'set_title'>;

function windowOp<O extends PlainOp>(label: string, op: O): Promise<AnswerOf<`plugin:window|${O}`>> {
  return invoke(`plugin:window|${op}` as `plugin:window|${PlainOp}`, { label }) as Promise<AnswerOf<`plugin:window|${O}`>>;
}

// These operations answer null: there is nothing to read from them.
const done = (step: Promise<null>) => step as Promise<unknown> as Promise<void>;

export function windowHandle(label: string): WindowHandle {
  return {
    label,
    show: () => done(windowOp(label, 'show')),
    hide: () => done(windowOp(label, 'hide')),
    close: () => done(windowOp(label, 'close')),
    destroy: () => done(windowOp(label, 'destroy')),
    minimize: () => done(windowOp(label, 'minimize')),
    toggleMaximize: () => done(windowOp(label, 'toggle_maximize')),
    isMaximized: () => windowOp(label, 'is_maximized'),
    setFocus: () => done(windowOp(label, 'set_focus')),
    setTitle: async (title: string) => {
      // A Chromium app window takes its title from the document, so this is
      // immediate here; the shell is told as well for its own records.
      if (typeof document !== 'undefined') document.title = title;
      await invoke('plugin:window|set_title', { label, value: title });
    },
  };
}

let current: WindowHandle | null = null;

export function currentWindow(): WindowHandle {
  current ??= windowHandle(currentWindowLabel());
  return current;
}
