import { Tooltip } from '@radix-ui/themes';
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { convertFileSrc } from '../shell';
import { Icon } from '../icons/Icon';
import {
  formatDuration,
  formatFileSize,
  formatRecordingDate,
  recordingDisplayName,
  type RecordingEntry,
} from './libraryFormat';

export interface RecordingCardProps {
  recording: RecordingEntry;
  duration: number;
  renaming: boolean;
  renameText: string;
  onRenameText: (text: string) => void;
  onConfirmRename: (fromButton: boolean) => void;
  onCancelRename: (fromButton: boolean) => void;
  onVisible: (id: string) => void;
  onOpenEditor: (recording: RecordingEntry) => void;
  onPlay: (recording: RecordingEntry) => void;
  onRename: (recording: RecordingEntry) => void;
  onOpenFolder: (recording: RecordingEntry) => void;
  onDelete: (recording: RecordingEntry) => void;
}

// Asks for its duration the first time at least a tenth of it comes within
// 100 pixels of the visible area, so a long library measures only what is seen.
function useFirstVisible(wanted: boolean, onVisible: () => void) {
  const ref = useRef<HTMLDivElement>(null);
  const callback = useRef(onVisible);
  callback.current = onVisible;
  useEffect(() => {
    const element = ref.current;
    if (!wanted || !element) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) {
          observer.disconnect();
          callback.current();
        }
      },
      { rootMargin: '100px', threshold: 0.1 },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [wanted]);
  return ref;
}

export function RecordingCard(props: RecordingCardProps) {
  const { recording: r, duration, renaming } = props;
  const { t, i18n } = useTranslation();
  const failed = r.status === 'failed';
  const name = recordingDisplayName(r.id);
  const ref = useFirstVisible(!failed && !duration, () => props.onVisible(r.id));

  const onRenameKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') props.onConfirmRename(false);
    else if (event.key === 'Escape') props.onCancelRename(false);
  };

  return (
    <div ref={ref} className={failed ? 'recording-card failed' : 'recording-card'} data-recording-id={r.id}>
      <div
        className="recording-thumbnail"
        onClick={failed ? undefined : () => props.onOpenEditor(r)}
        role={failed ? undefined : 'button'}
      >
        {!failed && r.thumbnail_path ? (
          <img className="recording-thumbnail-image" src={convertFileSrc(r.thumbnail_path)} alt={r.id} loading="lazy" />
        ) : (
          <div className="recording-thumbnail-placeholder">
            {failed ? <Icon name="warning" size={32} /> : <Icon name="camera" size={32} />}
          </div>
        )}
        {!failed && (
          <>
            <div className="recording-play-overlay">
              <div className="recording-play-btn">
                <Icon name="wand" size={24} />
              </div>
            </div>
            <span className="recording-duration-badge">{formatDuration(duration)}</span>
          </>
        )}
        {failed && (
          <span className="recording-failed-badge">
            <Icon name="warning" size={12} />
            {t('library.status.failed')}
          </span>
        )}
      </div>
      <div className="recording-body">
        {renaming ? (
          <div className="recording-rename-container">
            <input
              className="recording-rename-input"
              value={props.renameText}
              autoFocus
              onChange={(e) => props.onRenameText(e.target.value)}
              onKeyDown={onRenameKey}
            />
            <button className="recording-rename-btn confirm" onClick={() => props.onConfirmRename(true)}>
              <Icon name="check" size={14} />
            </button>
            <button className="recording-rename-btn cancel" onClick={() => props.onCancelRename(true)}>
              <Icon name="x" size={14} />
            </button>
          </div>
        ) : (
          <div className="recording-title" title={name}>
            {name}
          </div>
        )}
        <div className="recording-meta">
          <span className="recording-meta-item">
            <Icon name="calendar" size={13} />
            {formatRecordingDate(r.created_at, i18n.language)}
          </span>
          <span className="recording-meta-item">
            <Icon name="drive" size={13} />
            {formatFileSize(r.file_size)}
          </span>
        </div>
        {failed && (
          <p
            className="recording-failed-message"
            title={r.error_message ? t('library.errors.failureDetails', { error: r.error_message }) : undefined}
          >
            {t('library.errors.recordingIncomplete')}
          </p>
        )}
        <div className="recording-actions">
          <Action label={t('library.actions.play')} extra="primary" disabled={failed} onClick={() => props.onPlay(r)}>
            <Icon name="play" size={15} />
          </Action>
          <Action label={t('library.actions.rename')} onClick={() => props.onRename(r)}>
            <Icon name="pencil" size={15} />
          </Action>
          <Action label={t('library.actions.openFolder')} onClick={() => props.onOpenFolder(r)}>
            <Icon name="folderOpen" size={15} />
          </Action>
          <Action label={t('library.actions.delete')} extra="danger" onClick={() => props.onDelete(r)}>
            <Icon name="trash" size={15} />
          </Action>
        </div>
      </div>
    </div>
  );
}

function Action(props: {
  label: string;
  extra?: string;
  disabled?: boolean;
  onClick: () => void;
  children: React.ReactNode;
}) {
  return (
    <Tooltip content={props.label}>
      <button
        className={props.extra ? `recording-action-btn ${props.extra}` : 'recording-action-btn'}
        aria-label={props.label}
        disabled={props.disabled}
        onClick={props.onClick}
      >
        {props.children}
      </button>
    </Tooltip>
  );
}
