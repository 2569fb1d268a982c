// The recording bar's life, apart from its drawing: it opens the camera, starts
// the capture and the webcam recorder, counts the seconds, stops (the webcam's
// video uploaded while the core finalizes), cancels, and on a failed capture
// offers to discard it. The core may end a capture by itself (its encoder died);
// the bar then runs its own stop to show the outcome.
//
// Notices are short lines the running bar shows beside its timer (a camera that
// could not be opened is drawn apart); other watchers of the capture add theirs
// through setNotice.
//
//   BarCommands, BarWindows, WebcamRecorder, BarDeps, BarNotice, BarState, RecordingBarController
import type { RecordingControlParams } from '../page/route';
import type { ReportExtra } from '../diagnostics/crashReport';
import type { AnalyticsParams } from '../diagnostics/analyticsTypes';
import { isStopOfRunningCapture, isWindowGoneError, startOptions, WEBCAM_TIMESLICE_MS, WINDOW_GONE_TEXT } from './barLogic';
import { encoderBehindAfter } from './encoderLag';
import type { SavingProgress } from './webcamUpload';

export const FLASH_MS = 2000;
export const WINDOW_GONE_CLOSE_MS = 2000;
export const TICK_MS = 1000;

export interface BarCommands {
  startRecording(options: ReturnType<typeof startOptions>): Promise<{ recording_id: string; start_timestamp_ms: number }>;
  stopRecording(recordingId: string): Promise<{ file_path: string }>;
  cancelRecording(recordingId: string): Promise<void>;
  deleteRecording(recordingId: string): Promise<void>;
  isMarkedFailed(recordingId: string): Promise<boolean>;
  showEditor(recordingId: string, videoPath: string, title: string): Promise<void>;
  setBlur(enable: boolean): Promise<void>;
  resizeForError(): Promise<void>;
}

export interface BarWindows {
  // Brings the main window back (unminimised, shown, focused).
  returnToMain(): Promise<void>;
  closeSelf(): Promise<void>;
}

// The camera's recording, as a MediaRecorder gives it (webcamRecorder.ts).
export interface WebcamRecorder {
  start(timesliceMs: number): void;
  // The video recorded so far, once the recorder has stopped; null when nothing was.
  finish(): Promise<Blob | null>;
  // Stops without keeping anything.
  discard(): void;
}

export interface BarDeps {
  commands: BarCommands;
  windows: BarWindows;
  openCamera(deviceId: string): Promise<MediaStream | null>;
  createRecorder(stream: MediaStream): WebcamRecorder;
  saveWebcam(
    video: Blob,
    recordingId: string,
    webcamStartMs: number,
    screenStartMs: number,
    onProgress: (p: SavingProgress) => void,
  ): Promise<unknown>;
  listenSavingProgress(handler: (p: SavingProgress) => void): () => void;
  listenEncoderLag(handler: (payload: unknown) => void): () => void;
  onFocusChanged(handler: (focused: boolean) => void): () => void;
  track(event: string, params: AnalyticsParams): void;
  reportError(error: unknown, context: string, extra?: ReportExtra): void;
  errorText(error: unknown): string;
  t(key: string, values?: Record<string, unknown>): string;
  now(): number;
}

export interface BarNotice {
  kind: string;
  text: string;
}

export interface BarState {
  recordingId: string | null;
  elapsed: number;
  isStarting: boolean;
  isSaving: boolean;
  progress: SavingProgress | null;
  errorMessage: string | null;
  isMarkedFailed: boolean;
  isFocused: boolean;
  webcamWarning: string | null;
  isDeleting: boolean;
  confirmingDiscard: boolean;
  discardError: string | null;
  flash: boolean;
  // The core leaves frames out while its encoder cannot keep up.
  encoderBehind: boolean;
  notices: readonly BarNotice[];
}

export const INITIAL_BAR_STATE: BarState = {
  recordingId: null,
  elapsed: 0,
  isStarting: true,
  isSaving: false,
  progress: null,
  errorMessage: null,
  isMarkedFailed: false,
  isFocused: true,
  webcamWarning: null,
  isDeleting: false,
  confirmingDiscard: false,
  discardError: null,
  flash: true,
  encoderBehind: false,
  notices: [],
};

export class RecordingBarController {
  private state: BarState = INITIAL_BAR_STATE;
  private started = false;
  private disposed = false;
  private stopAsked = false;
  private deleting = false;
  private stream: MediaStream | null = null;
  private recorder: WebcamRecorder | null = null;
  private screenStartMs = 0;
  private webcamStartMs = 0;
  private ticker: ReturnType<typeof setInterval> | null = null;
  private readonly timeouts = new Set<ReturnType<typeof setTimeout>>();
  private readonly unsubscribe: (() => void)[] = [];

  constructor(
    private readonly params: RecordingControlParams,
    private readonly deps: BarDeps,
    private readonly onState: (state: BarState) => void = () => undefined,
  ) {}

  current(): BarState {
    return this.state;
  }

  // The camera stream, for the preview the running bar shows.
  previewStream(): MediaStream | null {
    return this.stream;
  }

  // Once per page: later calls do nothing.
  async start(): Promise<void> {
    if (this.started || this.disposed) return;
    this.started = true;
    this.later(FLASH_MS, () => this.update({ flash: false }));
    this.unsubscribe.push(
      this.deps.listenSavingProgress((p) => {
        this.update({ progress: p });
        if (isStopOfRunningCapture(p) && !this.stopAsked) void this.stop();
      }),
      this.deps.listenEncoderLag((payload) => {
        const behind = encoderBehindAfter(this.state.encoderBehind, payload, this.state.recordingId);
        if (behind !== this.state.encoderBehind) this.update({ encoderBehind: behind });
      }),
      this.deps.onFocusChanged((focused) => {
        this.update({ isFocused: focused });
        this.deps.commands.setBlur(focused).catch((err) => {
          console.warn('[CONTROL_WINDOW] Blur toggle failed:', err);
          this.deps.reportError(err, 'recording_control_blur');
        });
      }),
    );
    const p = this.params;
    try {
      if (p.cameraDevice !== undefined) {
        this.stream = await this.deps.openCamera(p.cameraDevice);
        if (!this.stream) {
          // The device id stays on this machine.
          this.deps.reportError(new Error('No camera stream'), 'webcam_access_all_failed', { has_camera_device: true });
          this.update({ webcamWarning: this.deps.t('recording.webcamAccessFailed') });
        }
      }
      const reply = await this.deps.commands.startRecording(startOptions(p));
      this.screenStartMs = reply.start_timestamp_ms;
      this.deps.track('recording_start', {
        capture_mode: p.captureMode,
        has_microphone: p.micDevice !== undefined,
        has_webcam: p.cameraDevice !== undefined,
      });
      if (this.disposed) return;
      if (this.stream) {
        this.recorder = this.deps.createRecorder(this.stream);
        this.webcamStartMs = this.deps.now();
        this.recorder.start(WEBCAM_TIMESLICE_MS);
      }
      console.log('[CONTROL_WINDOW] Recording started:', reply.recording_id);
      this.update({ recordingId: reply.recording_id, isStarting: false });
      this.startTicking();
    } catch (err) {
      this.deps.reportError(err, 'recording_start', {
        capture_mode: p.captureMode,
        target_monitor: p.targetMonitor,
        target_window_hwnd: p.targetWindowHwnd ?? null,
        has_window_title: p.targetWindowTitle !== undefined,
      });
      const text = this.deps.errorText(err);
      if (isWindowGoneError(text)) {
        this.showError(WINDOW_GONE_TEXT);
        this.later(WINDOW_GONE_CLOSE_MS, () => void this.leaveForMain('recording_control_redirect'));
      } else {
        this.showError(text);
      }
      this.update({ isStarting: false });
    }
  }

  async stop(): Promise<void> {
    const id = this.state.recordingId;
    if (!id || this.stopAsked) return;
    this.stopAsked = true;
    this.click('button_stop_recording');
    this.stopTicking();
    this.update({ isSaving: true });
    const d = this.deps;
    try {
      const webcam = this.recorder ? this.recorder.finish() : Promise.resolve(null);
      const [video, stopped] = await Promise.allSettled([webcam, d.commands.stopRecording(id)]);
      let blob: Blob | null = null;
      if (video.status === 'rejected') d.reportError(video.reason, 'webcam_stop', { recordingId: id });
      else blob = video.value;
      if (stopped.status === 'fulfilled') this.trackStop(false);
      if (blob) {
        try {
          await d.saveWebcam(blob, id, this.webcamStartMs, this.screenStartMs, (progress) => this.update({ progress }));
        } catch (err) {
          console.error('[STOP] Failed to save webcam, continuing without it:', err);
          d.reportError(err, 'webcam_save', { recordingId: id });
        }
      } else {
        this.update({ progress: { phase: 'waveform', progress: 100, overall_progress: 100 } });
      }
      if (stopped.status === 'rejected') {
        d.reportError(stopped.reason, 'recording_stop', { recordingId: id });
        this.showError(d.t('recording.stopFailed', { error: d.errorText(stopped.reason) }));
        let marked = false;
        try {
          marked = await d.commands.isMarkedFailed(id);
        } catch (err) {
          d.reportError(err, 'recording_failure_probe', { recordingId: id });
        }
        this.update({ isMarkedFailed: marked, isSaving: false });
        return;
      }
      this.releaseCamera();
      try {
        await d.commands.showEditor(id, stopped.value.file_path, d.t('editor.windowTitle', { id }));
        await d.windows.closeSelf();
      } catch (err) {
        d.reportError(err, 'open_editor_from_recording', { recordingId: id });
        this.showError(d.t('recording.editorOpenFailed', { error: d.errorText(err) }));
        this.update({ isSaving: false });
      }
    } finally {
      this.releaseCamera();
    }
  }

  async cancel(): Promise<void> {
    this.click('button_cancel_recording');
    const id = this.state.recordingId;
    this.stopTicking();
    try {
      this.recorder?.discard();
      this.releaseCamera();
      if (id) {
        this.trackStop(true);
        await this.deps.commands.cancelRecording(id);
      }
    } catch (err) {
      this.deps.reportError(err, 'recording_cancel', { recordingId: id });
    }
    await this.deps.windows.returnToMain();
    await this.deps.windows.closeSelf().catch(() => {});
  }

  async closeError(): Promise<void> {
    this.click('button_close_error');
    await this.deps.windows.returnToMain();
    await this.deps.windows.closeSelf().catch(() => {});
  }

  askDiscard(): void {
    this.click('button_discard_failed_recording');
    this.update({ discardError: null, confirmingDiscard: true });
  }

  keepFailedRecording(): void {
    this.click('button_cancel_discard_failed_recording');
    this.update({ confirmingDiscard: false });
  }

  async confirmDiscard(): Promise<void> {
    const id = this.state.recordingId;
    if (!id || this.deleting) return;
    this.deleting = true;
    this.click('button_confirm_discard_failed_recording');
    this.update({ isDeleting: true, discardError: null });
    console.log('[DISCARD] Deleting', id);
    const d = this.deps;
    try {
      await d.commands.deleteRecording(id);
    } catch (err) {
      d.reportError(err, 'discard_failed_recording', { recordingId: id });
      this.deleting = false;
      this.update({
        discardError: d.t('recording.errors.discardFailed', { error: d.errorText(err) }),
        isDeleting: false,
        confirmingDiscard: false,
      });
      return;
    }
    try {
      await d.windows.returnToMain();
      await d.windows.closeSelf();
    } catch (err) {
      d.reportError(err, 'discard_failed_recording_window_close', { recordingId: id });
      this.deleting = false;
      // The recording is gone: nothing is left to discard.
      this.update({
        discardError: d.t('recording.errors.discardedButWindowStuck'),
        isDeleting: false,
        confirmingDiscard: false,
        isMarkedFailed: false,
      });
    }
  }

  // A notice of this kind, replaced; null takes it away.
  // Each kind keeps its place once shown.
  setNotice(kind: string, text: string | null): void {
    const notices = this.state.notices;
    const existing = notices.find((n) => n.kind === kind);
    if ((existing?.text ?? null) === text) return;
    if (text === null) this.update({ notices: notices.filter((n) => n.kind !== kind) });
    else if (existing) this.update({ notices: notices.map((n) => (n.kind === kind ? { kind, text } : n)) });
    else this.update({ notices: [...notices, { kind, text }] });
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.stopTicking();
    this.timeouts.forEach((t) => clearTimeout(t));
    this.timeouts.clear();
    this.unsubscribe.splice(0).forEach((off) => off());
    try {
      this.recorder?.discard();
    } catch (err) {
      console.warn('[CLEANUP] Webcam recorder stop failed:', err);
    }
    this.releaseCamera();
  }

  private startTicking(): void {
    this.stopTicking();
    this.ticker = setInterval(() => this.update({ elapsed: this.state.elapsed + 1 }), TICK_MS);
  }

  private stopTicking(): void {
    if (this.ticker !== null) clearInterval(this.ticker);
    this.ticker = null;
  }

  private later(ms: number, run: () => void): void {
    const timer = setTimeout(() => {
      this.timeouts.delete(timer);
      if (!this.disposed) run();
    }, ms);
    this.timeouts.add(timer);
  }

  private async leaveForMain(context: string): Promise<void> {
    try {
      await this.deps.windows.returnToMain();
      await this.deps.windows.closeSelf();
    } catch (err) {
      this.deps.reportError(err, context);
    }
  }

  private showError(text: string): void {
    if (text === this.state.errorMessage) return;
    this.update({ errorMessage: text });
    this.deps.commands.resizeForError().catch((err) => {
      console.warn('[CONTROL_WINDOW] Error resize failed:', err);
      this.deps.reportError(err, 'recording_control_error_resize');
    });
  }

  private releaseCamera(): void {
    this.stream?.getTracks().forEach((track) => track.stop());
    this.stream = null;
    this.recorder = null;
  }

  private trackStop(cancelled: boolean): void {
    this.deps.track('recording_stop', {
      capture_mode: this.params.captureMode,
      duration_seconds: this.state.elapsed,
      was_cancelled: cancelled,
    });
  }

  private click(elementId: string): void {
    this.deps.track('click_button', { screen_name: 'recording_control', element_id: elementId });
  }

  private update(changes: Partial<BarState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...changes };
    this.onState(this.state);
  }
}
