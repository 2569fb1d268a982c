// The webcam video travels to the core in slices, one request each, so a long
// recording never has to fit in one request body.
import { invoke } from '../shell/ipc';

export const WEBCAM_UPLOAD_SLICE_BYTES = 8 * 1024 * 1024;

export type SendSlice = (bytes: Uint8Array, offset: number) => Promise<void>;

// One slice at a time, each read and sent before the next; the total size sent.
export async function uploadWebcamInSlices(
  video: Blob,
  send: SendSlice,
  sliceBytes: number = WEBCAM_UPLOAD_SLICE_BYTES,
): Promise<number> {
  for (let offset = 0; offset < video.size; offset += sliceBytes) {
    const bytes = new Uint8Array(await video.slice(offset, offset + sliceBytes).arrayBuffer());
    await send(bytes, offset);
  }
  return video.size;
}

export function sendWebcamSlice(recordingId: string): SendSlice {
  return async (bytes, offset) => {
    await invoke('append_webcam_chunk', bytes, {
      'x-recording-id': encodeURIComponent(recordingId),
      'x-chunk-offset': String(offset),
    });
  };
}

// Milliseconds from the screen's start to the webcam's; unknown unless both are.
export function webcamStartOffsetMs(webcamStartMs: number, screenStartMs: number): number | null {
  return webcamStartMs > 0 && screenStartMs > 0 ? webcamStartMs - screenStartMs : null;
}

export interface SavingProgress {
  phase: string;
  progress: number;
  overall_progress: number;
}

// The webcam step of a stop: the slices, then the core's conversion. Throws on
// any failure; the caller goes on without a webcam track.
export async function saveWebcamVideo(
  video: Blob,
  recordingId: string,
  webcamStartMs: number,
  screenStartMs: number,
  onProgress: (p: SavingProgress) => void,
  send: SendSlice = sendWebcamSlice(recordingId),
): Promise<string> {
  onProgress({ phase: 'webcam', progress: 0, overall_progress: 95 });
  console.log('[STOP] Saving webcam blob, size:', video.size);
  const totalBytes = await uploadWebcamInSlices(video, send);
  const offset = webcamStartOffsetMs(webcamStartMs, screenStartMs);
  console.log('[STOP] Webcam start offset (ms):', offset);
  const path = await invoke('save_webcam_blob', {
    recordingId,
    mimeType: video.type,
    totalBytes,
    webcamStartOffsetMs: offset,
  });
  console.log('[STOP] Webcam saved to:', path);
  onProgress({ phase: 'webcam', progress: 100, overall_progress: 100 });
  return path;
}
