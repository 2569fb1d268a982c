// What the user reads when "Open Folder" fails. The core answers "Failed to open
// folder: " and the cause; the notice says that once. Where the desktop has
// nothing that shows folders at all, the cause is what would fix it, in the
// screen's language: the programs' own reasons are in the core's log.

import type { TranslateValues } from '../i18n/service';

// The core's whole cause when neither the file manager nor xdg-open worked.
export const NO_FOLDER_OPENER = 'No file manager or folder opener is available';
const CORE_PREFIX = 'Failed to open folder: ';

type Translate = (key: string, values?: TranslateValues) => string;

export function openFolderFailureText(t: Translate, error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  const cause = text.startsWith(CORE_PREFIX) ? text.slice(CORE_PREFIX.length) : text;
  const shown = cause.startsWith(NO_FOLDER_OPENER) ? t('library.errors.noFolderOpener') : cause;
  return t('library.errors.openFolderFailed', { error: shown });
}
