import { useCallback, useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { RecordingControlParams } from '../page/route';
import { useScreenView } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { AudioWaveform } from './AudioWaveform';
import { formatElapsed, savingPhaseKey } from './barLogic';
import { encoderLagNotice } from './encoderLag';
import { coreBarDeps } from './coreBarDeps';
import { RecordingBarController, type BarState } from './recordingBarController';
import './recordingBar.css';

export type RecordingControlBarProps = RecordingControlParams;

// Draws the bar; its life is the controller's (recordingBarController.ts).
export function RecordingControlBar(props: RecordingControlBarProps) {
  const { t } = useTranslation();
  useScreenView('recording_control');
  const [bar, setBar] = useState<BarState | null>(null);
  // The controller's texts follow a change of language made while it runs.
  const latestT = useRef(t);
  latestT.current = t;
  const [controller] = useState(
    () => new RecordingBarController(props, coreBarDeps((key, values) => latestT.current(key, values)), setBar),
  );
  useEffect(() => {
    void controller.start();
    return () => controller.dispose();
  }, [controller]);
  const {
    recordingId,
    elapsed,
    isStarting,
    isSaving,
    progress,
    errorMessage,
    isMarkedFailed,
    isFocused,
    webcamWarning,
    isDeleting,
    confirmingDiscard,
    discardError,
    flash,
    encoderBehind,
    notices,
  } = bar ?? controller.current();
  const lagNotice = encoderLagNotice(encoderBehind, t);
  // The preview mounts with the recording screen, after the stream was opened.
  const attachPreview = useCallback(
    (video: HTMLVideoElement | null) => {
      const stream = controller.previewStream();
      if (video && stream && video.srcObject !== stream) video.srcObject = stream;
    },
    [controller],
  );

  const hasMic = props.micDevice !== undefined;
  const hasCamera = props.cameraDevice !== undefined;

  const rows = (hasMic ? 1 : 0) + (props.systemAudioEnabled ? 1 : 0);
  const compact = rows === 0 && !hasCamera;
  const className = ['recording-bar', compact ? 'compact' : 'stacked', isFocused ? 'focused' : 'unfocused', flash ? 'flash' : '']
    .filter(Boolean)
    .join(' ');

  let screen: ReactNode;
  if (isStarting) {
    screen = (
      <div className="bar-status" data-testid="bar-starting">
        <Icon name="loader" size={16} className="bar-spinner" />
        <span>{t('recording.status.starting')}</span>
      </div>
    );
  } else if (errorMessage !== null) {
    screen = (
      <div className="bar-error" data-testid="bar-error">
        <div className="bar-error-text">{t('recording.status.error', { message: errorMessage })}</div>
        {isMarkedFailed && <div className="bar-hint">{t('recording.errorHint')}</div>}
        {discardError && <div className="bar-discard-error">{discardError}</div>}
        {confirmingDiscard ? (
          <div className="bar-confirm">
            <div className="bar-hint">{t('recording.discardDialog.description')}</div>
            <div className="bar-actions">
              <button type="button" className="bar-btn danger" disabled={isDeleting} onClick={() => void controller.confirmDiscard()}>
                {t('common.buttons.delete')}
              </button>
              <button
                type="button"
                className="bar-btn"
                disabled={isDeleting}
                onClick={() => controller.keepFailedRecording()}
              >
                {t('common.buttons.cancel')}
              </button>
            </div>
          </div>
        ) : (
          <div className="bar-actions">
            <button type="button" className="bar-btn" onClick={() => void controller.closeError()}>
              {t('common.buttons.close')}
            </button>
            {isMarkedFailed && (
              <button
                type="button"
                className="bar-btn danger"
                onClick={() => controller.askDiscard()}
              >
                {t('recording.actions.discard')}
              </button>
            )}
          </div>
        )}
      </div>
    );
  } else if (isSaving) {
    const percent = Math.round(progress?.overall_progress ?? 0);
    screen = (
      <div className="bar-saving" data-testid="bar-saving">
        <div className="bar-progress">
          <div className="bar-progress-fill" style={{ width: `${percent}%` }} />
        </div>
        <div className="bar-saving-text">
          <span className="bar-percent">{percent}%</span>
          <span>{t(savingPhaseKey(progress?.phase))}</span>
        </div>
      </div>
    );
  } else {
    screen = (
      <>
        {hasCamera && <video ref={attachPreview} className="bar-preview" muted autoPlay playsInline />}
        {hasMic && <AudioWaveform type="mic" isActive={recordingId !== null} label={t('media.microphone')} />}
        {props.systemAudioEnabled && (
          <AudioWaveform type="system" isActive={recordingId !== null} label={t('media.systemAudioMeter')} />
        )}
        <div className="bar-row" data-testid="bar-recording">
          <div className="bar-drag" data-wimbrel-drag-region style={{ WebkitAppRegion: 'drag' } as CSSProperties}>
            {Array.from({ length: 6 }, (_, i) => (
              <span key={i} className="bar-drag-dot" data-wimbrel-drag-region />
            ))}
          </div>
          <div className="bar-rec">
            <span className="bar-rec-dot" />
            {lagNotice ? (
              <span className="bar-lag" role="status" data-testid="encoder-lag" title={lagNotice.detail}>
                {lagNotice.label}
              </span>
            ) : (
              <span>{t('recording.status.rec')}</span>
            )}
          </div>
          {webcamWarning && (
            <span className="bar-webcam-warning" title={webcamWarning} data-testid="webcam-warning">
              📷❌
            </span>
          )}
          {notices.map((notice) => (
            <span key={notice.kind} className="bar-notice" title={notice.text} data-testid={`bar-notice-${notice.kind}`}>
              {notice.text}
            </span>
          ))}
          <span className="bar-timer" data-testid="bar-timer">
            {formatElapsed(elapsed)}
          </span>
          <div className="bar-buttons">
            <button type="button" className="bar-icon-btn stop" title={t('recording.stop')} onClick={() => void controller.stop()}>
              <span className="bar-stop-square" />
            </button>
            <button type="button" className="bar-icon-btn" title={t('common.buttons.cancel')} onClick={() => void controller.cancel()}>
              <Icon name="x" size={14} />
            </button>
          </div>
        </div>
      </>
    );
  }
  return <div className={className}>{screen}</div>;
}
