// One still frame of the source video as a JPEG data URL, taken without
// disturbing playback: the element is paused, seeked, drawn and put back where
// it was. One capture at a time per page; a second caller fails and retries.
//
//   captureStillFrame, SEEK_LIMIT_MS
export const SEEK_LIMIT_MS = 3000;
const SETTLE_MS = 100;
const NEAR_ENOUGH_S = 0.1;

let capturing = false;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function seek(video: HTMLVideoElement, time: number): Promise<boolean> {
  if (Math.abs(video.currentTime - time) <= NEAR_ENOUGH_S) return Promise.resolve(true);
  return new Promise((resolve) => {
    const done = (ok: boolean) => {
      clearTimeout(timer);
      video.removeEventListener('seeked', onSeeked);
      resolve(ok);
    };
    const onSeeked = () => done(true);
    const timer = setTimeout(() => done(false), SEEK_LIMIT_MS);
    video.addEventListener('seeked', onSeeked);
    video.currentTime = time;
  });
}

export interface StillFrame {
  image: string;
  width: number;
  height: number;
}

export async function captureStillFrame(video: HTMLVideoElement | null, time: number): Promise<StillFrame | null> {
  if (!video || video.readyState < 2 || capturing) return null;
  capturing = true;
  const before = video.currentTime;
  const wasPlaying = !video.paused;
  try {
    video.pause();
    if (!(await seek(video, Math.max(0, time)))) return null;
    await sleep(SETTLE_MS);
    const width = video.videoWidth;
    const height = video.videoHeight;
    if (!width || !height) return null;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    ctx.drawImage(video, 0, 0, width, height);
    return { image: canvas.toDataURL('image/jpeg', 0.8), width, height };
  } catch {
    return null;
  } finally {
    await seek(video, before);
    if (wasPlaying) video.play().catch(() => {});
    capturing = false;
  }
}
