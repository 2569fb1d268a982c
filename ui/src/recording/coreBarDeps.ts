// The recording bar's commands, windows, camera and reports as the core and the
// browser give them.
import { reportError, trackAnalyticsEvent } from '../diagnostics';
import { errorText } from '../pickers/pickerPage';
import { listen } from '../shell/events';
import { invoke } from '../shell/ipc';
import { currentWindow, windowHandle } from '../shell/window';
import { onFocusChanged } from '../shell/windowEvents';
import type { BarDeps, BarWindows } from './recordingBarController';
import { saveWebcamVideo } from './webcamUpload';
import { mediaWebcamRecorder } from './webcamRecorder';

// The exact camera, then the same one as a preference, then any camera.
export async function openCamera(deviceId: string): Promise<MediaStream | null> {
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

export const coreBarWindows: BarWindows = {
  returnToMain: async () => {
    const main = windowHandle('main');
    try {
      await invoke('plugin:window|unminimize', { label: 'main' });
      await main.show();
      await main.setFocus();
    } catch (err) {
      console.warn('[CONTROL_WINDOW] Main window could not be shown:', err);
      await invoke('show_main_window').catch(() => {});
    }
  },
  closeSelf: () => currentWindow().close(),
};

export function coreBarDeps(t: BarDeps['t']): BarDeps {
  return {
    commands: {
      startRecording: (options) => invoke('start_recording', { options }),
      stopRecording: (recordingId) => invoke('stop_recording', { recordingId }),
      cancelRecording: async (recordingId) => {
        await invoke('cancel_recording', { recordingId });
      },
      deleteRecording: async (recordingId) => {
        await invoke('delete_recording', { recordingId });
      },
      isMarkedFailed: (recordingId) => invoke('is_recording_marked_failed', { recordingId }),
      showEditor: async (recordingId, videoPath, title) => {
        await invoke('show_editor_window', { recordingId, videoPath, isV2: true, title });
      },
      setBlur: async (enable) => {
        await invoke('toggle_recording_control_blur', { enable });
      },
      resizeForError: async () => {
        await invoke('resize_recording_control_for_error');
      },
    },
    windows: coreBarWindows,
    openCamera,
    createRecorder: mediaWebcamRecorder,
    saveWebcam: saveWebcamVideo,
    listenSavingProgress: (handler) => listen('saving-progress', (e) => handler(e.payload)),
    listenEncoderLag: (handler) => listen('encoder-lag', (e) => handler(e.payload)),
    onFocusChanged,
    track: trackAnalyticsEvent,
    reportError,
    errorText,
    t,
    now: () => Date.now(),
  };
}
