// The recording bar's rules that do not need a page: the start options, the
// camera's recording format, the timer text and which errors mean the chosen
// window has gone.
import type { RecordingControlParams } from '../page/route';

export const WEBCAM_MIME_TYPES = ['video/mp4;codecs=avc1', 'video/mp4', 'video/webm;codecs=vp9', 'video/webm;codecs=vp8'];
export const WEBCAM_BITS_PER_SECOND = 2_500_000;
export const WEBCAM_TIMESLICE_MS = 1000;

export function pickWebcamMimeType(isTypeSupported: (type: string) => boolean): string {
  return WEBCAM_MIME_TYPES.find((t) => isTypeSupported(t)) ?? 'video/webm';
}

export function startOptions(p: RecordingControlParams) {
  return {
    capture_mode: p.captureMode || 'monitor',
    target_window: p.targetWindowTitle ?? null,
    target_monitor: p.targetMonitor ?? 0,
    target_monitor_id: p.targetMonitorId ?? null,
    windows_hwnd: p.targetWindowHwnd ?? null,
    capture_area: p.captureArea ?? null,
    fps: 30,
    resolution: 'auto',
    include_microphone: p.micDevice !== undefined,
    audio_device: p.micDevice ?? null,
    include_system_audio: p.systemAudioEnabled,
    enable_auto_edit: false,
    camera: null,
  };
}

// Minutes are never wrapped into hours: 3725 s is 62:05.
export function formatElapsed(seconds: number): string {
  const minutes = Math.floor(seconds / 60);
  const rest = seconds % 60;
  return `${String(minutes).padStart(2, '0')}:${String(rest).padStart(2, '0')}`;
}

export const WINDOW_GONE_TEXT =
  'The selected window is no longer available. It may have been closed. Please select a window again.';

// The texts the core gives when a chosen window cannot be captured any more.
const WINDOW_GONE_MARKERS = [
  'Invalid window HWND',
  'Target window is no longer available',
  'window may have been closed',
  'Window with HWND',
  'Failed to initialize window capture for HWND',
];

export function isWindowGoneError(text: string): boolean {
  return WINDOW_GONE_MARKERS.some((m) => text.includes(m));
}

export function savingPhaseKey(phase: string | undefined): string {
  switch (phase) {
    case 'encoding':
    case 'metadata':
    case 'waveform':
    case 'webcam':
    case 'finalizing':
      return `recording.saving.${phase}`;
    default:
      return 'recording.status.saving';
  }
}

// "encoding" at 10 % is sent only once the core has taken the running capture to
// stop it. Seen while this page did not ask for a stop, it means the core ended
// the capture by itself (its encoder died), and the page collects the outcome.
export function isStopOfRunningCapture(progress: { phase?: string; progress?: number } | null | undefined): boolean {
  return progress?.phase === 'encoding' && progress.progress === 10;
}
