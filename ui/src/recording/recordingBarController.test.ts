// The bar's life against a command layer, windows and camera of the test's own:
// which commands run, in which order, what the bar shows, and what its timers do.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RecordingControlParams } from '../page/route';
import { WINDOW_GONE_TEXT } from './barLogic';
import {
  FLASH_MS,
  RecordingBarController,
  WINDOW_GONE_CLOSE_MS,
  type BarDeps,
  type BarState,
  type WebcamRecorder,
} from './recordingBarController';
import type { SavingProgress } from './webcamUpload';

interface Script {
  startFails?: string;
  stopFails?: string;
  markedFailed?: boolean;
  deleteFails?: boolean;
  closeFails?: boolean;
  camera?: 'none' | 'works';
  webcamVideo?: Blob | null;
  webcamSaveFails?: boolean;
  editorFails?: boolean;
}

function setup(params: Partial<RecordingControlParams> = {}, script: Script = {}) {
  const calls: string[] = [];
  const reports: string[] = [];
  const tracked: { event: string; params: Record<string, unknown> }[] = [];
  const saved: unknown[][] = [];
  let progressHandler: ((p: SavingProgress) => void) | null = null;
  let lagHandler: ((payload: unknown) => void) | null = null;
  let focusHandler: ((focused: boolean) => void) | null = null;
  const trackStopped = vi.fn();
  const recorder = { start: vi.fn(), finish: vi.fn(async () => script.webcamVideo ?? null), discard: vi.fn() };
  const stream = { getTracks: () => [{ stop: trackStopped }] } as unknown as MediaStream;
  let clock = 1000;
  const deps: BarDeps = {
    commands: {
      startRecording: async (options) => {
        calls.push(`start ${options.capture_mode}`);
        if (script.startFails) throw new Error(script.startFails);
        return { recording_id: 'rec-1', start_timestamp_ms: 900 };
      },
      stopRecording: async (id) => {
        calls.push(`stop ${id}`);
        if (script.stopFails) throw new Error(script.stopFails);
        return { file_path: '/rec/rec-1/recording.mp4' };
      },
      cancelRecording: async (id) => void calls.push(`cancel ${id}`),
      deleteRecording: async (id) => {
        calls.push(`delete ${id}`);
        if (script.deleteFails) throw new Error('busy');
      },
      isMarkedFailed: async (id) => {
        calls.push(`probe ${id}`);
        return script.markedFailed ?? false;
      },
      showEditor: async (id, path, title) => {
        calls.push(`editor ${id} ${path} ${title}`);
        if (script.editorFails) throw new Error('no editor');
      },
      setBlur: async (enable) => void calls.push(`blur ${enable}`),
      resizeForError: async () => void calls.push('resize'),
    },
    windows: {
      returnToMain: async () => void calls.push('main'),
      closeSelf: async () => {
        calls.push('close');
        if (script.closeFails) throw new Error('stuck');
      },
    },
    openCamera: async (id) => {
      calls.push(`camera ${id}`);
      return script.camera === 'none' ? null : stream;
    },
    createRecorder: () => recorder as WebcamRecorder,
    saveWebcam: async (...args) => {
      saved.push(args.slice(0, 4));
      if (script.webcamSaveFails) throw new Error('upload failed');
      return '/rec/rec-1/webcam.mp4';
    },
    listenSavingProgress: (handler) => {
      progressHandler = handler;
      return () => (progressHandler = null);
    },
    listenEncoderLag: (handler) => {
      lagHandler = handler;
      return () => (lagHandler = null);
    },
    onFocusChanged: (handler) => {
      focusHandler = handler;
      return () => (focusHandler = null);
    },
    track: (event, p) => void tracked.push({ event, params: p }),
    reportError: (_e, context) => void reports.push(context),
    errorText: (e) => (e instanceof Error ? e.message : String(e)),
    t: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
    now: () => (clock += 100),
  };
  const states: BarState[] = [];
  const bar = new RecordingBarController(
    { captureMode: 'monitor', systemAudioEnabled: false, ...params } as RecordingControlParams,
    deps,
    (s) => states.push(s),
  );
  return {
    bar,
    calls,
    reports,
    tracked,
    saved,
    recorder,
    trackStopped,
    states,
    progress: (p: SavingProgress) => progressHandler?.(p),
    focus: (f: boolean) => focusHandler?.(f),
    lag: (payload: unknown) => lagHandler?.(payload),
    listening: () => progressHandler !== null || focusHandler !== null || lagHandler !== null,
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('starting', () => {
  it('opens the camera, starts the capture and the webcam recorder, then counts whole seconds', async () => {
    const s = setup({ cameraDevice: 'cam-7' });
    expect(s.bar.current().isStarting).toBe(true);
    await s.bar.start();
    await s.bar.start(); // a second start of the same page does nothing
    expect(s.calls).toEqual(['camera cam-7', 'start monitor']);
    expect(s.recorder.start).toHaveBeenCalledTimes(1);
    expect(s.bar.current()).toMatchObject({ recordingId: 'rec-1', isStarting: false, elapsed: 0, flash: true });
    expect(s.bar.previewStream()).not.toBeNull();
    await vi.advanceTimersByTimeAsync(FLASH_MS);
    expect(s.bar.current()).toMatchObject({ elapsed: 2, flash: false });
    await vi.advanceTimersByTimeAsync(61_000);
    expect(s.bar.current().elapsed).toBe(63);
    expect(s.tracked.find((t) => t.event === 'recording_start')?.params).toEqual({
      capture_mode: 'monitor',
      has_microphone: false,
      has_webcam: true,
    });
  });

  it('records without the webcam when no camera opens, and says so', async () => {
    const s = setup({ cameraDevice: 'cam-7' }, { camera: 'none' });
    await s.bar.start();
    expect(s.bar.current()).toMatchObject({ recordingId: 'rec-1', webcamWarning: 'recording.webcamAccessFailed' });
    expect(s.recorder.start).not.toHaveBeenCalled();
    expect(s.reports).toEqual(['webcam_access_all_failed']);
  });

  it.each([
    ['a core error', 'Failed to start FFmpeg', 'Failed to start FFmpeg', false],
    ['a window that is gone', 'Target window is no longer available', WINDOW_GONE_TEXT, true],
  ])('shows %s, resizes once for it, and closes only when the window is gone', async (_what, text, shown, closes) => {
    const s = setup({}, { startFails: text });
    await s.bar.start();
    expect(s.bar.current()).toMatchObject({ isStarting: false, errorMessage: shown, recordingId: null });
    expect(s.calls.filter((c) => c === 'resize')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(WINDOW_GONE_CLOSE_MS);
    expect(s.calls.includes('close')).toBe(closes);
    expect(s.calls.includes('main')).toBe(closes);
    expect(s.bar.current().elapsed).toBe(0);
  });

  it('turns the blur with the focus', async () => {
    const s = setup();
    await s.bar.start();
    s.focus(false);
    expect(s.bar.current().isFocused).toBe(false);
    expect(s.calls).toContain('blur false');
  });
});

describe('stopping', () => {
  it('stops the timer, uploads the webcam video with both start times, then opens the editor and closes', async () => {
    const video = new Blob(['webcam']);
    const s = setup({ cameraDevice: 'cam-7' }, { webcamVideo: video });
    await s.bar.start();
    await vi.advanceTimersByTimeAsync(5000);
    await s.bar.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(s.bar.current()).toMatchObject({ elapsed: 5, isSaving: true, errorMessage: null });
    expect(s.saved).toEqual([[video, 'rec-1', 1100, 900]]);
    expect(s.calls.slice(2)).toEqual(['stop rec-1', 'editor rec-1 /rec/rec-1/recording.mp4 editor.windowTitle {"id":"rec-1"}', 'close']);
    expect(s.trackStopped).toHaveBeenCalled();
    expect(s.tracked.find((t) => t.event === 'recording_stop')?.params).toMatchObject({ duration_seconds: 5, was_cancelled: false });
  });

  it('goes on to the editor without a webcam track when its upload fails', async () => {
    const s = setup({ cameraDevice: 'cam-7' }, { webcamVideo: new Blob(['x']), webcamSaveFails: true });
    await s.bar.start();
    await s.bar.stop();
    expect(s.reports).toEqual(['webcam_save']);
    expect(s.calls).toContain('close');
  });

  it('shows a full progress when there is no webcam video', async () => {
    const s = setup();
    await s.bar.start();
    await s.bar.stop();
    expect(s.bar.current().progress).toEqual({ phase: 'waveform', progress: 100, overall_progress: 100 });
  });

  it('stops once, whether the user or the core asks first', async () => {
    const s = setup();
    await s.bar.start();
    s.progress({ phase: 'encoding', progress: 10, overall_progress: 10 });
    await s.bar.stop();
    s.progress({ phase: 'encoding', progress: 10, overall_progress: 10 });
    await vi.runOnlyPendingTimersAsync();
    expect(s.calls.filter((c) => c.startsWith('stop'))).toEqual(['stop rec-1']);
  });

  it('does nothing before the capture has started', async () => {
    const s = setup({}, { startFails: 'boom' });
    await s.bar.start();
    await s.bar.stop();
    expect(s.calls.filter((c) => c.startsWith('stop'))).toEqual([]);
  });

  it('an editor that will not open leaves the bar on an error it can close', async () => {
    const s = setup({}, { editorFails: true });
    await s.bar.start();
    await s.bar.stop();
    expect(s.bar.current()).toMatchObject({ isSaving: false, errorMessage: 'recording.editorOpenFailed {"error":"no editor"}' });
    await s.bar.closeError();
    expect(s.calls.slice(-2)).toEqual(['main', 'close']);
  });
});

describe('a failed stop', () => {
  async function failedStop(script: Script) {
    const s = setup({}, { stopFails: 'Finalize failed', markedFailed: true, ...script });
    await s.bar.start();
    await s.bar.stop();
    return s;
  }

  it('shows the core text and offers to discard a capture marked failed', async () => {
    const s = await failedStop({});
    expect(s.bar.current()).toMatchObject({
      isSaving: false,
      isMarkedFailed: true,
      errorMessage: 'recording.stopFailed {"error":"Finalize failed"}',
    });
    expect(s.calls).toContain('probe rec-1');
    s.bar.askDiscard();
    expect(s.bar.current().confirmingDiscard).toBe(true);
    s.bar.keepFailedRecording();
    expect(s.bar.current().confirmingDiscard).toBe(false);
  });

  it('discards: deletes once, brings main back and closes', async () => {
    const s = await failedStop({});
    s.bar.askDiscard();
    await Promise.all([s.bar.confirmDiscard(), s.bar.confirmDiscard()]);
    expect(s.calls.filter((c) => c.startsWith('delete'))).toEqual(['delete rec-1']);
    expect(s.calls.slice(-2)).toEqual(['main', 'close']);
  });

  it.each([
    ['the delete fails', { deleteFails: true }, 'recording.errors.discardFailed {"error":"busy"}', true],
    ['the window will not close after it', { closeFails: true }, 'recording.errors.discardedButWindowStuck', false],
  ])('says so when %s, and can try again only while the capture is still there', async (_what, script, text, stillMarked) => {
    const s = await failedStop(script);
    s.bar.askDiscard();
    await s.bar.confirmDiscard();
    expect(s.bar.current()).toMatchObject({ discardError: text, isDeleting: false, confirmingDiscard: false, isMarkedFailed: stillMarked });
  });
});

describe('cancelling and closing', () => {
  it('discards the webcam recording, cancels the capture, and returns to main', async () => {
    const s = setup({ cameraDevice: 'cam-7' });
    await s.bar.start();
    await vi.advanceTimersByTimeAsync(3000);
    await s.bar.cancel();
    expect(s.recorder.discard).toHaveBeenCalled();
    expect(s.trackStopped).toHaveBeenCalled();
    expect(s.calls.slice(2)).toEqual(['cancel rec-1', 'main', 'close']);
    expect(s.tracked.find((t) => t.event === 'recording_stop')?.params).toMatchObject({ duration_seconds: 3, was_cancelled: true });
    await vi.advanceTimersByTimeAsync(3000);
    expect(s.bar.current().elapsed).toBe(3);
  });

  it('a disposed bar stops its timers, its listeners and its camera, and shows nothing more', async () => {
    const s = setup({ cameraDevice: 'cam-7' });
    await s.bar.start();
    const shown = s.states.length;
    s.bar.dispose();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(s.states).toHaveLength(shown);
    expect(s.listening()).toBe(false);
    expect(s.recorder.discard).toHaveBeenCalled();
    expect(s.trackStopped).toHaveBeenCalled();
  });
});

describe('notices', () => {
  it('adds, replaces in place and removes a notice by its kind', async () => {
    const s = setup();
    await s.bar.start();
    s.bar.setNotice('encoderLag', 'Falling behind');
    s.bar.setNotice('disk', 'Low disk');
    s.bar.setNotice('encoderLag', 'Still behind');
    expect(s.bar.current().notices).toEqual([
      { kind: 'encoderLag', text: 'Still behind' },
      { kind: 'disk', text: 'Low disk' },
    ]);
    const shown = s.states.length;
    s.bar.setNotice('disk', 'Low disk');
    expect(s.states).toHaveLength(shown);
    s.bar.setNotice('encoderLag', null);
    expect(s.bar.current().notices).toEqual([{ kind: 'disk', text: 'Low disk' }]);
  });

  it("shows the encoder's lag of its own capture only, until it keeps up", async () => {
    const s = setup();
    s.lag({ recordingId: 'rec-1', behind: true }); // before the capture has its id
    expect(s.bar.current().encoderBehind).toBe(false);
    await s.bar.start();
    s.lag({ recordingId: 'other', behind: true });
    s.lag({ recordingId: 'rec-1', behind: 'yes' });
    expect(s.bar.current().encoderBehind).toBe(false);
    s.lag({ recordingId: 'rec-1', behind: true });
    expect(s.bar.current().encoderBehind).toBe(true);
    s.lag({ recordingId: 'rec-1', behind: false });
    expect(s.bar.current().encoderBehind).toBe(false);
  });
});
