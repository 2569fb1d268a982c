import { useCallback, useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { RecordingControlParams } from '../page/route';
import { reportError, trackAnalyticsEvent, useScreenView } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { listen } from '../shell/events';
import { encoderBehindAfter, encoderLagNotice } from './encoderLag';
import { invoke } from '../shell/ipc';
import { currentWindow, windowHandle } from '../shell/window';
import { onFocusChanged } from '../shell/windowEvents';
import { errorText } from '../pickers/pickerPage';
import { AudioWaveform } from './AudioWaveform';
import {
  formatElapsed,
  isStopOfRunningCapture,
  isWindowGoneError,
  pickWebcamMimeType,
  savingPhaseKey,
  startOptions,
  WEBCAM_BITS_PER_SECOND,
  WEBCAM_TIMESLICE_MS,
  WINDOW_GONE_TEXT,
} from './barLogic';
import { saveWebcamVideo, type SavingProgress } from './webcamUpload';
import './recordingBar.css';

export type RecordingControlBarProps = RecordingControlParams;

const SCREEN = 'recording_control';
const click = (elementId: string) => trackAnalyticsEvent('click_button', { screen_name: SCREEN, element_id: elementId });

// The exact camera, then the same one as a preference, then any camera.
async function openCamera(deviceId: string): Promise<MediaStream | null> {
  const attempts: MediaStreamConstraints[] = [
    { video: { deviceId: { exact: deviceId } }, audio: false },
    { video: { deviceId: { ideal: deviceId } }, audio: false },
    { video: true, audio: false },
  ];
  for (const constraints of attempts) {
    try {
      return await navigator.mediaDevices.getUserMedia(constraints);
    } catch (err) {
      console.warn('[CONTROL_WINDOW] Camera request failed:', err);
    }
  }
  return null;
}

async function returnToMain() {
  const main = windowHandle('main');
  try {
    await invoke('plugin:window|unminimize', { label: 'main' });
    await main.show();
    await main.setFocus();
  } catch (err) {
    console.warn('[CONTROL_WINDOW] Main window could not be shown:', err);
    await invoke('show_main_window').catch(() => {});
  }
}

export function RecordingControlBar(props: RecordingControlBarProps) {
  const { t } = useTranslation();
  useScreenView(SCREEN);
  const [recordingId, setRecordingId] = useState<string | null>(null);
  const [elapsed, setElapsed] = useState(0);
  const [isStarting, setIsStarting] = useState(true);
  const [isSaving, setIsSaving] = useState(false);
  const [progress, setProgress] = useState<SavingProgress | null>(null);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [isMarkedFailed, setIsMarkedFailed] = useState(false);
  const [isFocused, setIsFocused] = useState(true);
  const [webcamWarning, setWebcamWarning] = useState<string | null>(null);
  const [isDeleting, setIsDeleting] = useState(false);
  const [confirmingDiscard, setConfirmingDiscard] = useState(false);
  const [discardError, setDiscardError] = useState<string | null>(null);
  const [flash, setFlash] = useState(true);
  const [encoderBehind, setEncoderBehind] = useState(false);

  const started = useRef(false);
  const stream = useRef<MediaStream | null>(null);
  const recorder = useRef<MediaRecorder | null>(null);
  const pieces = useRef<Blob[]>([]);
  const screenStartMs = useRef(0);
  const webcamStartMs = useRef(0);
  const deletingRef = useRef(false);
  // The preview mounts with the recording screen, after the stream was opened.
  const attachPreview = useCallback((video: HTMLVideoElement | null) => {
    if (video && stream.current && video.srcObject !== stream.current) video.srcObject = stream.current;
  }, []);

  const hasMic = props.micDevice !== undefined;
  const hasCamera = props.cameraDevice !== undefined;

  const releaseCamera = useCallback(() => {
    stream.current?.getTracks().forEach((track) => track.stop());
    recorder.current = null;
    stream.current = null;
    pieces.current = [];
  }, []);

  // Start, once per page load.
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void (async () => {
      try {
        if (props.cameraDevice !== undefined) {
          stream.current = await openCamera(props.cameraDevice);
          if (!stream.current) {
            // The device id stays on this machine.
            reportError(new Error('No camera stream'), 'webcam_access_all_failed', { has_camera_device: true });
            setWebcamWarning(t('recording.webcamAccessFailed'));
          }
        }
        const reply = await invoke('start_recording', {
          options: startOptions(props),
        });
        screenStartMs.current = reply.start_timestamp_ms;
        trackAnalyticsEvent('recording_start', {
          capture_mode: props.captureMode,
          has_microphone: hasMic,
          has_webcam: hasCamera,
        });
        if (stream.current) {
          const mimeType = pickWebcamMimeType((type) => MediaRecorder.isTypeSupported(type));
          const rec = new MediaRecorder(stream.current, { mimeType, videoBitsPerSecond: WEBCAM_BITS_PER_SECOND });
          rec.ondataavailable = (e) => {
            if (e.data && e.data.size > 0) pieces.current.push(e.data);
          };
          rec.onerror = (e) => console.error('[CONTROL_WINDOW] Webcam recorder error:', e);
          pieces.current = [];
          webcamStartMs.current = Date.now();
          rec.start(WEBCAM_TIMESLICE_MS);
          recorder.current = rec;
        }
        console.log('[CONTROL_WINDOW] Recording started:', reply.recording_id);
        setRecordingId(reply.recording_id);
        setIsStarting(false);
      } catch (err) {
        reportError(err, 'recording_start', {
          capture_mode: props.captureMode,
          target_monitor: props.targetMonitor,
          target_window_hwnd: props.targetWindowHwnd ?? null,
          has_window_title: props.targetWindowTitle !== undefined,
        });
        const text = errorText(err);
        if (isWindowGoneError(text)) {
          setErrorMessage(WINDOW_GONE_TEXT);
          setTimeout(() => {
            void (async () => {
              try {
                const main = windowHandle('main');
                await main.show().then(() => main.setFocus()).catch(() => {});
                await currentWindow().close();
              } catch (closeErr) {
                reportError(closeErr, 'recording_control_redirect');
              }
            })();
          }, 2000);
        } else {
          setErrorMessage(text);
        }
        setIsStarting(false);
      }
    })();
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    const timer = setTimeout(() => setFlash(false), 2000);
    return () => clearTimeout(timer);
  }, []);

  // The timer counts whole seconds while the capture runs.
  useEffect(() => {
    if (!recordingId || isSaving) return;
    const id = setInterval(() => setElapsed((s) => s + 1), 1000);
    return () => clearInterval(id);
  }, [recordingId, isSaving]);

  // The core stops a capture by itself when its encoder dies; the bar then goes
  // through its own stop to show the outcome rather than a timer over nothing.
  const stopRef = useRef<() => Promise<void>>(async () => {});
  const stopAskedRef = useRef(false);
  useEffect(
    () =>
      listen('saving-progress', (e) => {
        setProgress(e.payload);
        if (isStopOfRunningCapture(e.payload) && !stopAskedRef.current) void stopRef.current();
      }),
    [],
  );

  useEffect(
    () => listen('encoder-lag', (e) => setEncoderBehind((b) => encoderBehindAfter(b, e.payload, recordingId))),
    [recordingId],
  );
  const lagNotice = encoderLagNotice(encoderBehind, t);

  useEffect(
    () =>
      onFocusChanged((focused) => {
        setIsFocused(focused);
        invoke('toggle_recording_control_blur', { enable: focused }).catch((err) => {
          console.warn('[CONTROL_WINDOW] Blur toggle failed:', err);
          reportError(err, 'recording_control_blur');
        });
      }),
    [],
  );

  useEffect(() => {
    if (errorMessage === null) return;
    invoke('resize_recording_control_for_error').catch((err) => {
      console.warn('[CONTROL_WINDOW] Error resize failed:', err);
      reportError(err, 'recording_control_error_resize');
    });
  }, [errorMessage]);

  useEffect(
    () => () => {
      try {
        if (recorder.current && recorder.current.state !== 'inactive') recorder.current.stop();
      } catch (err) {
        console.warn('[CLEANUP] Webcam recorder stop failed:', err);
      }
      releaseCamera();
    },
    [releaseCamera],
  );

  const stopWebcam = (): Promise<Blob | null> => {
    const rec = recorder.current;
    if (!rec || rec.state === 'inactive') return Promise.resolve(null);
    return new Promise((resolve) => {
      rec.onstop = () => resolve(pieces.current.length > 0 ? new Blob(pieces.current, { type: rec.mimeType }) : null);
      try {
        rec.requestData();
      } catch (err) {
        console.warn('[STOP] requestData failed:', err);
      }
      rec.stop();
    });
  };

  const stop = async () => {
    if (!recordingId || stopAskedRef.current) return;
    stopAskedRef.current = true;
    click('button_stop_recording');
    setIsSaving(true);
    const id = recordingId;
    try {
      const webcam = stopWebcam();
      const [video, stopped] = await Promise.allSettled([webcam, invoke('stop_recording', { recordingId: id })]);
      let blob: Blob | null = null;
      if (video.status === 'rejected') reportError(video.reason, 'webcam_stop', { recordingId: id });
      else blob = video.value;
      if (stopped.status === 'fulfilled') {
        trackAnalyticsEvent('recording_stop', { capture_mode: props.captureMode, duration_seconds: elapsed, was_cancelled: false });
      }
      if (blob) {
        try {
          await saveWebcamVideo(blob, id, webcamStartMs.current, screenStartMs.current, setProgress);
        } catch (err) {
          console.error('[STOP] Failed to save webcam, continuing without it:', err);
          reportError(err, 'webcam_save', { recordingId: id });
        }
      } else {
        setProgress({ phase: 'waveform', progress: 100, overall_progress: 100 });
      }
      if (stopped.status === 'rejected') {
        reportError(stopped.reason, 'recording_stop', { recordingId: id });
        setErrorMessage(t('recording.stopFailed', { error: errorText(stopped.reason) }));
        try {
          setIsMarkedFailed(await invoke('is_recording_marked_failed', { recordingId: id }));
        } catch (err) {
          reportError(err, 'recording_failure_probe', { recordingId: id });
          setIsMarkedFailed(false);
        }
        setIsSaving(false);
        return;
      }
      releaseCamera();
      const videoPath = stopped.value.file_path;
      try {
        await invoke('show_editor_window', {
          recordingId: id,
          videoPath,
          isV2: true,
          title: t('editor.windowTitle', { id }),
        });
        await currentWindow().close();
      } catch (err) {
        reportError(err, 'open_editor_from_recording', { recordingId: id });
        setErrorMessage(t('recording.editorOpenFailed', { error: errorText(err) }));
        setIsSaving(false);
      }
    } finally {
      releaseCamera();
    }
  };

  stopRef.current = stop;

  const cancel = async () => {
    click('button_cancel_recording');
    try {
      if (recorder.current && recorder.current.state !== 'inactive') {
        recorder.current.ondataavailable = null;
        recorder.current.stop();
      }
      releaseCamera();
      if (recordingId) {
        trackAnalyticsEvent('recording_stop', { capture_mode: props.captureMode, duration_seconds: elapsed, was_cancelled: true });
        await invoke('cancel_recording', { recordingId });
      }
    } catch (err) {
      reportError(err, 'recording_cancel', { recordingId });
    }
    await returnToMain();
    await currentWindow().close().catch(() => {});
  };

  const closeError = async () => {
    click('button_close_error');
    await returnToMain();
    await currentWindow().close().catch(() => {});
  };

  const confirmDiscard = async () => {
    if (!recordingId || deletingRef.current) return;
    deletingRef.current = true;
    click('button_confirm_discard_failed_recording');
    setIsDeleting(true);
    setDiscardError(null);
    console.log('[DISCARD] Deleting', recordingId);
    try {
      await invoke('delete_recording', { recordingId });
    } catch (err) {
      reportError(err, 'discard_failed_recording', { recordingId });
      setDiscardError(t('recording.errors.discardFailed', { error: errorText(err) }));
      setIsDeleting(false);
      deletingRef.current = false;
      setConfirmingDiscard(false);
      return;
    }
    try {
      await returnToMain();
      await currentWindow().close();
    } catch (err) {
      reportError(err, 'discard_failed_recording_window_close', { recordingId });
      setDiscardError(t('recording.errors.discardedButWindowStuck'));
      setIsDeleting(false);
      deletingRef.current = false;
      setConfirmingDiscard(false);
      setIsMarkedFailed(false);
    }
  };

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
              <button type="button" className="bar-btn danger" disabled={isDeleting} onClick={() => void confirmDiscard()}>
                {t('common.buttons.delete')}
              </button>
              <button
                type="button"
                className="bar-btn"
                disabled={isDeleting}
                onClick={() => {
                  click('button_cancel_discard_failed_recording');
                  setConfirmingDiscard(false);
                }}
              >
                {t('common.buttons.cancel')}
              </button>
            </div>
          </div>
        ) : (
          <div className="bar-actions">
            <button type="button" className="bar-btn" onClick={() => void closeError()}>
              {t('common.buttons.close')}
            </button>
            {isMarkedFailed && (
              <button
                type="button"
                className="bar-btn danger"
                onClick={() => {
                  click('button_discard_failed_recording');
                  setDiscardError(null);
                  setConfirmingDiscard(true);
                }}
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
            {lagNotice ? <span className="bar-lag" role="status" data-testid="encoder-lag" title={lagNotice.detail}>{lagNotice.label}</span> : <span>{t('recording.status.rec')}</span>}
          </div>
          {webcamWarning && (
            <span className="bar-webcam-warning" title={webcamWarning} data-testid="webcam-warning">
              📷❌
            </span>
          )}
          <span className="bar-timer" data-testid="bar-timer">
            {formatElapsed(elapsed)}
          </span>
          <div className="bar-buttons">
            <button type="button" className="bar-icon-btn stop" title={t('recording.stop')} onClick={() => void stop()}>
              <span className="bar-stop-square" />
            </button>
            <button type="button" className="bar-icon-btn" title={t('common.buttons.cancel')} onClick={() => void cancel()}>
              <Icon name="x" size={14} />
            </button>
          </div>
        </div>
      </>
    );
  }
  return <div className={className}>{screen}</div>;
}
