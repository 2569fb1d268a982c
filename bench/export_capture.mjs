// The capture folder the export benches export from, as the recorder writes
// one: a 1080p30 H.264 clip (testsrc2, ultrafast, zero latency, 5 Mbit/s, a
// key frame every 2 s) and a silent stereo system-audio WAV; and the one video
// segment of a project that shows it whole.
//
//   makeBenchCapture, wholeSegment
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

export function makeBenchCapture(root, name, seconds) {
  const folder = join(root, `2024-05-01_10-20-30,_${name}_${seconds}s`);
  mkdirSync(folder, { recursive: true });
  const video = join(folder, 'recording.mp4');
  const audio = join(folder, 'audio.wav');
  if (!existsSync(video)) {
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=s=1920x1080:r=30:d=${seconds}`,
      '-c:v', 'libx264', '-preset', 'ultrafast', '-tune', 'zerolatency', '-b:v', '5M', '-g', '60', '-pix_fmt', 'yuv420p', video]);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `anullsrc=r=48000:cl=stereo:d=${seconds}`, '-c:a', 'pcm_s16le', audio]);
  }
  return { folder, video, audio };
}

export const wholeSegment = (d) => ({
  id: 's', startTime: 0, endTime: d, sourceStart: 0, sourceEnd: d, speed: 1,
  webcam: { enabled: false, layout: 'hidden', size: 0.25, splitRatio: 0.3, style: {}, autoResizeWithZoom: true },
  audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
});
