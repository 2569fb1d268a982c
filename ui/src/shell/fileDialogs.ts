// The shell's open and save dialogs: the chosen path (or paths), null when the
// user cancelled. A dialog that could not be shown rejects with the core's text;
// fileDialogFailureText turns that into what the page tells the user.
import type { DialogFilter } from './commandMap.generated';
import { CommandError, invoke } from './ipc';

export type { DialogFilter };

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  title?: string;
  defaultPath?: string;
  filters?: readonly DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: readonly DialogFilter[];
}

const chosenOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

export async function openFileDialog(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export async function openFileDialog(options?: OpenDialogOptions): Promise<string | null>;
export async function openFileDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  const chosen = await invoke('plugin:dialog|open', { multiple: false, directory: false, ...options });
  if (options.multiple) {
    const list = (Array.isArray(chosen) ? chosen : [chosen]).filter((p): p is string => chosenOrNull(p) !== null);
    return list.length ? list : null;
  }
  return chosenOrNull(Array.isArray(chosen) ? chosen[0] : chosen);
}

export async function saveFileDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return chosenOrNull(await invoke('plugin:dialog|save', { ...options }));
}

// The core's answer for a desktop without any dialog program or portal.
const NO_DIALOG = /^No file dialog is available on this desktop\. Install (\S+) \(Debian: apt install (\S+)\)/;

export interface FileDialogFailure {
  key: 'fileDialog.unavailable' | 'fileDialog.failed';
  params: Record<string, string>;
}

// What went wrong with a dialog, as a text key and its values; null for an
// error that is not the dialog's own (a refused call, a broken page).
export function fileDialogFailure(error: unknown): FileDialogFailure | null {
  if (!(error instanceof CommandError) || typeof error.value !== 'string') return null;
  const missing = NO_DIALOG.exec(error.value);
  if (missing) return { key: 'fileDialog.unavailable', params: { program: missing[1]!, package: missing[2]! } };
  if (/ not allowed for window /.test(error.value) || error.value.startsWith('invalid args')) return null;
  return { key: 'fileDialog.failed', params: { error: error.value } };
}

export function fileDialogFailureText(error: unknown, t: (key: string, params: Record<string, string>) => string): string | null {
  const failure = fileDialogFailure(error);
  return failure ? t(failure.key, failure.params) : null;
}
