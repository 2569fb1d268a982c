// The editor's export in Debian's Chromium against the real core: frames per
// second end to end (compose, encode, stream, FFmpeg copy) at 1080p30 and
// 720p30, against the H.264 encoder alone on one pre-drawn frame (the
// openh264 ceiling); composition and encode time per frame; the page's peak
// JS heap during a one-minute export; the click track of a one-hour timeline.
//   VANTELOR_BINARY=build/vantelor node bench/export_ui_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { openWindow, startCore } from '../e2e/harness.mjs';

// playwright-core is installed for the e2e suite.
const { chromium } = createRequire(new URL('../e2e/package.json', import.meta.url))('playwright-core');

const SECONDS = Number(process.env.SECONDS_OF_CLIP ?? 10);
const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'bench');
mkdirSync(folder, { recursive: true });
const clip = join(folder, 'recording.mp4');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=s=1920x1080:r=30:d=${SECONDS}`, '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', clip]);
const long = join(folder, 'long.mp4');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1280x720:r=30:d=60', '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', long]);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-precise-memory-info', '--no-first-run', '--disable-background-networking'],
});
try {
  const { page } = await openWindow(browser, core);
  await page.goto(core.origin + '/test/export-harness.html');
  await page.waitForSelector('body[data-harness="ready"]', { state: 'attached' });
  const r = await page.evaluate(async ({ clip, long, folder, SECONDS }) => {
    const h = window.__vantelorExport;
    const segment = (d) => ({ id: 's', startTime: 0, endTime: d, sourceStart: 0, sourceEnd: d, speed: 1, webcam: { enabled: false }, audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false } });
    const config = (w, hgt, d, path) => h.exportConfig.buildExportConfig(
      { ...h.newProjectDefaults(), backgroundType: 'gradient', mainVideoSegments: [segment(d)], motionBlur: { enabled: false, strength: 0, samples: 1, shutterAngle: 0 } },
      { videoPath: path, videoWidth: 1920, videoHeight: 1080, outputWidth: w, outputHeight: hgt, fps: 30, cursorData: [], recordingDir: null, webcamPath: null },
    );
    const endToEnd = async (w, hgt, path, d, out) => {
      let peak = 0;
      const sample = () => (peak = Math.max(peak, performance.memory?.usedJSHeapSize ?? 0));
      const timer = setInterval(sample, 200);
      const ex = new h.streamingExporter.StreamingExporter(path, out, config(w, hgt, d, path));
      const t0 = performance.now();
      await ex.export();
      const s = (performance.now() - t0) / 1000;
      clearInterval(timer);
      ex.dispose();
      return { fps: (d * 30) / s, seconds: s, peakHeapMb: peak / 1048576 };
    };
    const encoderAlone = async (w, hgt, n) => {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = hgt;
      const ctx = canvas.getContext('2d');
      const g = ctx.createLinearGradient(0, 0, w, hgt);
      g.addColorStop(0, '#335'); g.addColorStop(1, '#a53');
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, w, hgt);
      const choice = await h.avcCodec.chooseAvcCodec(w, hgt, 10_000_000, 30);
      let out = 0;
      const enc = new VideoEncoder({ output: () => out++, error: (e) => { throw e; } });
      enc.configure({ codec: choice.codec, width: w, height: hgt, bitrate: 10_000_000, framerate: 30, hardwareAcceleration: 'prefer-software', bitrateMode: 'variable', latencyMode: 'realtime', avc: { format: 'annexb' } });
      const t0 = performance.now();
      for (let i = 0; i < n; i++) {
        const f = new VideoFrame(canvas, { timestamp: Math.round((i * 1e6) / 30) });
        while (enc.encodeQueueSize > 10) await new Promise((r) => enc.addEventListener('dequeue', r, { once: true }));
        enc.encode(f, { keyFrame: i % 60 === 0 });
        f.close();
      }
      await enc.flush();
      const s = (performance.now() - t0) / 1000;
      enc.close();
      return { fps: n / s, msPerFrame: (s * 1000) / n };
    };
    const compose = async (w, hgt, n) => {
      const reader = await h.mp4Reader.openMp4Reader('/asset/' + encodeURIComponent(clip));
      const c = new h.exportFrame.ExportFrameComposer(config(w, hgt, SECONDS, clip));
      await c.load();
      let decodeMs = 0;
      let composeMs = 0;
      for (let i = 0; i < n; i++) {
        const t0 = performance.now();
        const tick = await reader.tick(Math.round((i * 1e6) / 30));
        const t1 = performance.now();
        c.compose(tick.video, { outputTime: i / 30, sourceTime: i / 30 }, null);
        c.canvas.getContext('2d').getImageData(0, 0, 1, 1);
        composeMs += performance.now() - t1;
        decodeMs += t1 - t0;
        tick.video?.close();
      }
      reader.destroy();
      c.dispose();
      return { composeMsPerFrame: composeMs / n, decodeMsPerFrame: decodeMs / n };
    };
    const clickHour = async () => {
      const times = Array.from({ length: 1800 }, (_, i) => i * 2 + 0.3);
      const sound = new AudioBuffer({ length: 4410, numberOfChannels: 2, sampleRate: 44100 });
      let bytes = 0;
      let peak = 0;
      const t0 = performance.now();
      await h.clickTrack.renderClickTrack({ times, sound, volume: 1, duration: 3600 }, async (b) => {
        bytes += b.length;
        peak = Math.max(peak, performance.memory?.usedJSHeapSize ?? 0);
      });
      return { seconds: (performance.now() - t0) / 1000, megabytes: bytes / 1048576, peakHeapMb: peak / 1048576 };
    };
    return {
      e2e1080: await endToEnd(1920, 1080, clip, SECONDS, folder + '/out1080.mp4'),
      e2e720: await endToEnd(1280, 720, clip, SECONDS, folder + '/out720.mp4'),
      enc1080: await encoderAlone(1920, 1080, 150),
      enc720: await encoderAlone(1280, 720, 150),
      comp1080: await compose(1920, 1080, 90),
      comp720: await compose(1280, 720, 90),
      minute720: await endToEnd(1280, 720, long, 60, folder + '/minute.mp4'),
      clicks: await clickHour(),
    };
  }, { clip, long, folder, SECONDS });
  const f = (x) => x.toFixed(1);
  console.log(`end to end 1080p30: ${f(r.e2e1080.fps)} fps; encoder alone ${f(r.enc1080.fps)} fps; ratio ${(r.e2e1080.fps / r.enc1080.fps).toFixed(2)}`);
  console.log(`end to end  720p30: ${f(r.e2e720.fps)} fps; encoder alone ${f(r.enc720.fps)} fps; ratio ${(r.e2e720.fps / r.enc720.fps).toFixed(2)}`);
  console.log(`per frame 1080p: decode ${f(r.comp1080.decodeMsPerFrame)} ms, compose ${f(r.comp1080.composeMsPerFrame)} ms, encode ${f(r.enc1080.msPerFrame)} ms`);
  console.log(`per frame  720p: decode ${f(r.comp720.decodeMsPerFrame)} ms, compose ${f(r.comp720.composeMsPerFrame)} ms, encode ${f(r.enc720.msPerFrame)} ms`);
  console.log(`one-minute 720p export: ${f(r.minute720.seconds)} s, peak JS heap ${f(r.minute720.peakHeapMb)} MB`);
  console.log(`click track of one hour: ${f(r.clicks.seconds)} s, ${f(r.clicks.megabytes)} MB written in pieces, peak JS heap ${f(r.clicks.peakHeapMb)} MB`);
} finally {
  await browser.close();
  await core.stop();
}
