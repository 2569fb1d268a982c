// The library screen: one card per capture folder, newest first. Cards show as
// soon as the list arrives; durations are fetched as cards scroll into view and
// thumbnails fill in from a small pool, styled where the capture has an editor
// document, else FFmpeg's frame. The screen's life is the controller's
// (libraryController.ts); this draws it.
import { AlertDialog, Button, Dialog, Flex } from '@radix-ui/themes';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { convertFileSrc } from '../shell';
import { Icon } from '../icons/Icon';
import './library.css';
import { coreLibraryDeps } from './coreLibraryDeps';
import { LibraryController, type LibraryState } from './libraryController';
import { formatDuration, formatFileSize, formatRecordingDate, recordingDisplayName } from './libraryFormat';
import { RecordingCard } from './RecordingCard';
import { useToast } from '../toast/ToastHost';

export function LibraryContent() {
  const { t, i18n } = useTranslation();
  const showToast = useToast();
  const [state, setState] = useState<LibraryState | null>(null);
  // The controller's texts follow a change of language made while it runs.
  const latestT = useRef(t);
  latestT.current = t;
  const [library] = useState(
    () => new LibraryController(coreLibraryDeps((key, values) => latestT.current(key, values), showToast), setState),
  );
  useEffect(() => {
    void library.load();
    return () => library.dispose();
  }, [library]);
  const { recordings, listed, loading, playingId, renameId, renameText, deleteId } = state ?? library.current();
  const playing = recordings.find((r) => r.id === playingId) ?? null;
  const durationOf = (r: (typeof recordings)[number]) => library.durationOf(r);

  return (
    <div className="recordings-container">
      <div className="recordings-header" data-drag-region="">
        <div className="recordings-header-title">{t('library.title')}</div>
        <div className="recordings-header-actions">
          <button
            className={loading ? 'recordings-header-btn spinning' : 'recordings-header-btn'}
            onClick={() => library.refresh()}
            disabled={loading}
            title={t('library.refresh')}
            aria-label={t('library.refresh')}
          >
            <Icon name="refresh" size={16} />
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
                <Icon name="camera" size={28} />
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
                onRenameText={(text) => library.setRenameText(text)}
                onConfirmRename={(b) => void library.confirmRename(b)}
                onCancelRename={(b) => library.cancelRename(b)}
                onVisible={(id) => void library.requestDuration(id)}
                onOpenEditor={(rec) => void library.openEditor(rec)}
                onPlay={(rec) => library.play(rec)}
                onRename={(rec) => library.startRename(rec)}
                onOpenFolder={(rec) => void library.openFolder(rec)}
                onDelete={(rec) => library.askDelete(rec)}
              />
            ))}
          </div>
        )}
      </div>

      <Dialog.Root
        open={playing !== null}
        onOpenChange={(open) => {
          if (!open) library.closePlayer(true);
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
                <button className="recording-dialog-close" onClick={() => library.closePlayer(false)} aria-label="Close">
                  <Icon name="x" size={16} />
                </button>
              </div>
              <video className="recording-video-player" src={convertFileSrc(playing.file_path)} controls autoPlay />
            </>
          )}
        </Dialog.Content>
      </Dialog.Root>

      <AlertDialog.Root open={deleteId !== null} onOpenChange={(open) => !open && library.keepRecording()}>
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
              <Button variant="solid" color="red" onClick={() => void library.confirmDelete()}>
                {t('library.deleteDialog.confirm')}
              </Button>
            </AlertDialog.Action>
          </Flex>
        </AlertDialog.Content>
      </AlertDialog.Root>
    </div>
  );
}
