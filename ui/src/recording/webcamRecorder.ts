// The camera's recording through the browser's MediaRecorder, in slices kept in
// memory until the stop, when they become one video.
import { pickWebcamMimeType, WEBCAM_BITS_PER_SECOND } from './barLogic';
import type { WebcamRecorder } from './recordingBarController';

// A recorder that never reports its stop must not hold the bar's stop forever:
// past this, what it gave so far is the video.
export const WEBCAM_FINISH_LIMIT_MS = 5000;

export function mediaWebcamRecorder(stream: MediaStream): WebcamRecorder {
  const mimeType = pickWebcamMimeType((type) => MediaRecorder.isTypeSupported(type));
  const recorder = new MediaRecorder(stream, { mimeType, videoBitsPerSecond: WEBCAM_BITS_PER_SECOND });
  const pieces: Blob[] = [];
  recorder.ondataavailable = (e) => {
    if (e.data && e.data.size > 0) pieces.push(e.data);
  };
  recorder.onerror = (e) => console.error('[CONTROL_WINDOW] Webcam recorder error:', e);
  const video = () => (pieces.length > 0 ? new Blob(pieces, { type: recorder.mimeType }) : null);
  return {
    start: (timesliceMs) => recorder.start(timesliceMs),
    finish: () => {
      if (recorder.state === 'inactive') return Promise.resolve(null);
      return new Promise((resolve) => {
        const limit = setTimeout(() => {
          console.warn('[STOP] The webcam recorder did not report its stop; keeping what it gave');
          resolve(video());
        }, WEBCAM_FINISH_LIMIT_MS);
        recorder.onstop = () => {
          clearTimeout(limit);
          resolve(video());
        };
        try {
          recorder.requestData();
        } catch (err) {
          console.warn('[STOP] requestData failed:', err);
        }
        recorder.stop();
      });
    },
    discard: () => {
      recorder.ondataavailable = null;
      pieces.length = 0;
      if (recorder.state !== 'inactive') recorder.stop();
    },
  };
}
