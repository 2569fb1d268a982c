// The library screen: one card per capture folder, newest first. Cards show as
// soon as the list arrives; durations are fetched as cards scroll into view and
// thumbnails fill in from a small pool, styled where the capture has an editor
// document, else FFmpeg's frame.
import { AlertDialog, Button, Dialog, Flex } from '@radix-ui/themes';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, reportWarning } from '../diagnostics/crashReport';
import { trackClickButton, trackClickCard, trackCloseDialog, trackOpenDialog } from '../diagnostics/usageEvents';
import { convertFileSrc, invoke } from '../shell';
import { CrossIcon, RefreshIcon, VideoIcon } from './icons';
import './library.css';
import {
  formatDuration,
  formatFileSize,
  formatRecordingDate,
  recordingDisplayName,
  type RecordingEntry,
} from './libraryFormat';
import { openFolderFailureText } from './openFolderFailure';
import { RecordingCard } from './RecordingCard';
import { useToast } from '../toast/ToastHost';
import { generateStyledThumbnail } from '../editor/renderer/styledThumbnail';
import { capturesNeedingThumbnail, makeThumbnail, runPool, THUMBNAIL_JOBS, type ThumbnailMakers } from './thumbnailQueue';

const SCREEN = 'library';
// Long enough to read a cause that names two programs.
const FAILURE_NOTICE_MS = 10000;

const thumbnailMakers: ThumbnailMakers = {
  styled: (videoPath) => generateStyledThumbnail(videoPath),
  plain: (recordingId) => invoke('generate_thumbnail', { recordingId }),
};

export function LibraryContent() {
  const { t, i18n } = useTranslation();
  const showToast = useToast();
  const [recordings, setRecordings] = useState<RecordingEntry[]>([]);
  const [listed, setListed] = useState(false);
  const [durations, setDurations] = useState<Record<string, number>>({});
  const [playingId, setPlayingId] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [renameId, setRenameId] = useState<string | null>(null);
  const [renameText, setRenameText] = useState('');
  const [deleteId, setDeleteId] = useState<string | null>(null);
  // These only grow while the screen lives: each capture gets one thumbnail
  // attempt and one duration request per mount.
  const thumbnailsAttempted = useRef(new Set<string>());
  const thumbnailsFailed = useRef(new Set<string>());
  const durationsRequested = useRef(new Set<string>());
  const loadSequence = useRef(0);

  const makeThumbnails = useCallback(async (list: RecordingEntry[], reload: () => void) => {
    const pending = capturesNeedingThumbnail(list, thumbnailsAttempted.current);
    if (pending.length === 0) return;
    for (const r of pending) thumbnailsAttempted.current.add(r.id);
    await runPool(pending, THUMBNAIL_JOBS, async (r) => {
      try {
        const path = await makeThumbnail(r, thumbnailMakers);
        setRecordings((prev) => prev.map((p) => (p.id === r.id ? { ...p, thumbnail_path: path } : p)));
      } catch {
        thumbnailsFailed.current.add(r.id);
      }
    });
    reload();
  }, []);

  const loadRecordings = useCallback(async () => {
    const sequence = ++loadSequence.current;
    setLoading(true);
    try {
      const list = await invoke('list_recordings');
      // A later load may have started meanwhile; its answer wins.
      if (sequence !== loadSequence.current) return;
      setRecordings(list);
      void makeThumbnails(list, () => void loadRecordings());
    } catch (error) {
      console.error('Failed to load recordings:', error);
      reportError(error, 'load_recordings');
    } finally {
      if (sequence === loadSequence.current) {
        setLoading(false);
        setListed(true);
      }
    }
  }, [makeThumbnails]);

  useEffect(() => {
    void loadRecordings();
  }, [loadRecordings]);

  const requestDuration = useCallback(async (id: string) => {
    if (durationsRequested.current.has(id)) return;
    durationsRequested.current.add(id);
    try {
      const seconds = await invoke('get_recording_duration', { recordingId: id });
      setDurations((prev) => ({ ...prev, [id]: seconds }));
    } catch (error) {
      console.error('Failed to load duration for', id, error);
      reportError(error, 'load_recording_duration', { recordingId: id });
      setDurations((prev) => ({ ...prev, [id]: 0 }));
    }
  }, []);

  const openEditor = async (r: RecordingEntry) => {
    trackClickButton(SCREEN, 'button_edit', { recording_id: r.id });
    try {
      let version: unknown;
      try {
        const data = await invoke('load_cursor_data', { recordingId: r.id });
        if (!data || typeof data.metadata !== 'object' || data.metadata === null) throw new Error('no metadata');
        version = data.metadata.editor_version;
      } catch (error) {
        console.warn('Failed to load metadata, using legacy editor:', error);
        version = undefined;
      }
      const editable = version === 'v2';
      console.log('Opening editor:', { editorVersion: version, editable, recordingId: r.id, videoPath: r.file_path });
      if (!editable) {
        trackClickButton(SCREEN, 'button_edit_invalid', {
          recording_id: r.id,
          editor_version: version === undefined ? 'undefined' : String(version),
        });
        reportWarning('Attempted to open non-V2 recording', 'library_open_legacy_recording');
        console.warn('[crash-report] extras:', { recordingId: r.id, videoPath: r.file_path, editorVersion: version });
        alert(t('library.errors.invalidRecording'));
        return;
      }
      await invoke('show_editor_window', {
        recordingId: r.id,
        videoPath: r.file_path,
        isV2: true,
        title: t('editor.windowTitle', { id: recordingDisplayName(r.id) }),
      });
    } catch (error) {
      console.error('Failed to open editor:', error);
      reportError(error, 'open_editor', { recordingId: r.id });
      alert(t('library.errors.cannotOpenEditor', { error: String(error) }));
    }
  };

  const play = (r: RecordingEntry) => {
    trackClickCard(SCREEN, 'card_recording', r.id);
    trackOpenDialog(SCREEN, 'dialog_player');
    console.log('Playing recording:', r);
    setPlayingId(r.id);
  };

  const startRename = (r: RecordingEntry) => {
    trackClickButton(SCREEN, 'button_rename', { recording_id: r.id });
    setRenameId(r.id);
    setRenameText(recordingDisplayName(r.id));
  };

  const leaveRename = () => {
    setRenameId(null);
    setRenameText('');
  };

  const confirmRename = async (fromButton: boolean) => {
    if (fromButton) trackClickButton(SCREEN, 'button_confirm_rename');
    const id = renameId;
    if (id === null) return;
    const newName = renameText.trim();
    if (!newName) {
      alert(t('library.errors.enterName'));
      return;
    }
    // The core turns the display name's spaces and colons into underscores, so
    // sending it unchanged would rename the folder all the same.
    if (newName === recordingDisplayName(id)) {
      leaveRename();
      return;
    }
    try {
      await invoke('rename_recording', { recordingId: id, newName });
      leaveRename();
      void loadRecordings();
    } catch (error) {
      console.error('Failed to rename recording:', error);
      reportError(error, 'rename_recording', { recordingId: id, name_length: newName.length });
      alert(t('library.errors.renameFailed', { error: String(error) }));
    }
  };

  const cancelRename = (fromButton: boolean) => {
    if (fromButton) trackClickButton(SCREEN, 'button_cancel_rename');
    leaveRename();
  };

  const askDelete = (r: RecordingEntry) => {
    trackClickButton(SCREEN, 'button_delete', { recording_id: r.id });
    setDeleteId(r.id);
  };

  const confirmDelete = async () => {
    trackClickButton(SCREEN, 'button_confirm_delete');
    const id = deleteId;
    setDeleteId(null);
    if (id === null) return;
    try {
      await invoke('delete_recording', { recordingId: id });
      if (playingId === id) setPlayingId(null);
      void loadRecordings();
    } catch (error) {
      console.error('Failed to delete recording:', error);
      reportError(error, 'delete_recording', { recordingId: id });
      alert(t('library.errors.deleteFailed', { error: String(error) }));
    }
  };

  const openFolder = async (r: RecordingEntry) => {
    trackClickButton(SCREEN, 'button_open_folder', { recording_id: r.id });
    try {
      await invoke('open_recording_folder', { recordingId: r.id });
    } catch (error) {
      console.error('Failed to open folder:', error);
      reportError(error, 'open_folder', { recordingId: r.id });
      // A notice rather than a blocking alert: the cause can be long, and the
      // screen stays usable while it shows.
      showToast(openFolderFailureText(t, error), 'error', FAILURE_NOTICE_MS);
    }
  };

  const refresh = () => {
    trackClickButton(SCREEN, 'button_refresh');
    void loadRecordings();
  };

  const playing = recordings.find((r) => r.id === playingId) ?? null;
  const durationOf = (r: RecordingEntry) => durations[r.id] ?? r.duration;

  return (
    <div className="recordings-container">
      <div className="recordings-header" data-drag-region="">
        <div className="recordings-header-title">{t('library.title')}</div>
        <div className="recordings-header-actions">
          <button
            className={loading ? 'recordings-header-btn spinning' : 'recordings-header-btn'}
            onClick={refresh}
            disabled={loading}
            title={t('library.refresh')}
            aria-label={t('library.refresh')}
          >
            <RefreshIcon size={16} />
          </button>
        </div>
      </div>
      <div className="recordings-content">
        {!listed && loading ? (
          <div className="recordings-loading">
            <div className="recordings-loading-spinner" />
            <div className="recordings-loading-text">{t('library.loading')}</div>
          </div>
        ) : recordings.length === 0 ? (
          listed && (
            <div className="recordings-empty">
              <div className="recordings-empty-icon">
                <VideoIcon size={28} />
              </div>
              <div className="recordings-empty-title">{t('library.empty.title')}</div>
              <div className="recordings-empty-desc">{t('library.empty.subtitle')}</div>
            </div>
          )
        ) : (
          <div className="recordings-grid">
            {recordings.map((r) => (
              <RecordingCard
                key={r.id}
                recording={r}
                duration={durationOf(r)}
                renaming={renameId === r.id}
                renameText={renameText}
                onRenameText={setRenameText}
                onConfirmRename={(b) => void confirmRename(b)}
                onCancelRename={cancelRename}
                onVisible={(id) => void requestDuration(id)}
                onOpenEditor={(rec) => void openEditor(rec)}
                onPlay={play}
                onRename={startRename}
                onOpenFolder={(rec) => void openFolder(rec)}
                onDelete={askDelete}
              />
            ))}
          </div>
        )}
      </div>

      <Dialog.Root
        open={playing !== null}
        onOpenChange={(open) => {
          if (!open) {
            trackCloseDialog(SCREEN, 'dialog_player', 'dismiss');
            setPlayingId(null);
          }
        }}
      >
        <Dialog.Content maxWidth="90vw" className="recording-dialog" aria-describedby={undefined}>
          {playing && (
            <>
              <div className="recording-dialog-header">
                <div>
                  <Dialog.Title className="recording-dialog-title" mb="0">
                    {recordingDisplayName(playing.id)}
                  </Dialog.Title>
                  <div className="recording-dialog-meta">
                    {formatRecordingDate(playing.created_at, i18n.language)} • {formatDuration(durationOf(playing))} •{' '}
                    {formatFileSize(playing.file_size)}
                  </div>
                </div>
                <button className="recording-dialog-close" onClick={() => setPlayingId(null)} aria-label="Close">
                  <CrossIcon size={16} />
                </button>
              </div>
              <video className="recording-video-player" src={convertFileSrc(playing.file_path)} controls autoPlay />
            </>
          )}
        </Dialog.Content>
      </Dialog.Root>

      <AlertDialog.Root open={deleteId !== null} onOpenChange={(open) => !open && setDeleteId(null)}>
        <AlertDialog.Content maxWidth="400px">
          <AlertDialog.Title>{t('library.deleteDialog.title')}</AlertDialog.Title>
          <AlertDialog.Description size="2">{t('library.deleteDialog.description')}</AlertDialog.Description>
          <Flex gap="3" mt="4" justify="end">
            <AlertDialog.Cancel>
              <Button variant="soft" color="gray">
                {t('library.deleteDialog.cancel')}
              </Button>
            </AlertDialog.Cancel>
            <AlertDialog.Action>
              <Button variant="solid" color="red" onClick={() => void confirmDelete()}>
                {t('library.deleteDialog.confirm')}
              </Button>
            </AlertDialog.Action>
          </Flex>
        </AlertDialog.Content>
      </AlertDialog.Root>
    </div>
  );
}
