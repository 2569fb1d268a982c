// The shell's open-file dialog for one file: the chosen path, or null when the
// user cancelled.
import { openFileDialog as openShellFileDialog, type DialogFilter } from '../../shell';

export type { DialogFilter };

export async function openFileDialog(filters: readonly DialogFilter[]): Promise<string | null> {
  return openShellFileDialog({ multiple: false, directory: false, filters });
}
