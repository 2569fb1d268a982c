// What the user reads when "Open Folder" fails. The core answers "Failed to open
// folder: " and the cause; the notice says that once, and where the desktop has
// nothing that shows folders at all, what would fix it.

import type { TranslateValues } from '../i18n/service';

// The start of the core's cause when neither the file manager nor xdg-open worked.
export const NO_FOLDER_OPENER = 'No file manager or folder opener is available';
const CORE_PREFIX = 'Failed to open folder: ';

type Translate = (key: string, values?: TranslateValues) => string;

export function openFolderFailureText(t: Translate, error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  const cause = text.startsWith(CORE_PREFIX) ? text.slice(CORE_PREFIX.length) : text;
  const line = t('library.errors.openFolderFailed', { error: cause });
  return cause.startsWith(NO_FOLDER_OPENER) ? `${line} ${t('library.errors.noFolderOpener')}` : line;
}
