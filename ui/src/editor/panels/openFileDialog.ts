// The shell's open-file dialog for one file: the chosen path, or null when the
// user cancelled.
import { invoke } from '../../shell';

export interface DialogFilter {
  name: string;
  extensions: readonly string[];
}

export async function openFileDialog(filters: readonly DialogFilter[]): Promise<string | null> {
  const chosen = await invoke<string | string[] | null>('plugin:dialog|open', { multiple: false, directory: false, filters });
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}
