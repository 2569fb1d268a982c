// The library's commands, thumbnails, notices and reports as the core, the
// renderer and the page give them.
import { reportError, reportWarning } from '../diagnostics/crashReport';
import { trackClickButton, trackClickCard, trackCloseDialog, trackOpenDialog } from '../diagnostics/usageEvents';
import { generateStyledThumbnail } from '../editor/renderer/styledThumbnail';
import { invoke } from '../shell';
import type { LibraryDeps } from './libraryController';
import { openFolderFailureText } from './openFolderFailure';

const SCREEN = 'library';
// Long enough to read a cause that names two programs.
const FAILURE_NOTICE_MS = 10000;

type ShowToast = (text: string, kind: 'error', durationMs: number) => void;

export function coreLibraryDeps(t: LibraryDeps['t'], showToast: ShowToast): LibraryDeps {
  return {
    commands: {
      listRecordings: () => invoke('list_recordings'),
      duration: (recordingId) => invoke('get_recording_duration', { recordingId }),
      cursorData: (recordingId) => invoke('load_cursor_data', { recordingId }),
      showEditor: async (recordingId, videoPath, title) => {
        await invoke('show_editor_window', { recordingId, videoPath, isV2: true, title });
      },
      rename: async (recordingId, newName) => {
        await invoke('rename_recording', { recordingId, newName });
      },
      remove: async (recordingId) => {
        await invoke('delete_recording', { recordingId });
      },
      openFolder: async (recordingId) => {
        await invoke('open_recording_folder', { recordingId });
      },
    },
    thumbnails: {
      styled: (videoPath) => generateStyledThumbnail(videoPath),
      plain: (recordingId) => invoke('generate_thumbnail', { recordingId }),
    },
    notify: {
      alert: (text) => alert(text),
      // A notice rather than a blocking alert: the cause can be long, and the
      // screen stays usable while it shows.
      openFolderFailed: (error) => showToast(openFolderFailureText(t, error), 'error', FAILURE_NOTICE_MS),
    },
    usage: {
      click: (elementId, extra) => trackClickButton(SCREEN, elementId, extra),
      clickCard: (elementId, itemId) => trackClickCard(SCREEN, elementId, itemId),
      openDialog: (dialogId) => trackOpenDialog(SCREEN, dialogId),
      closeDialog: (dialogId, action) => trackCloseDialog(SCREEN, dialogId, action),
    },
    reportError,
    reportWarning,
    t,
  };
}
