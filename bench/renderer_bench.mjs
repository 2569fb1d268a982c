// Frames composed per second at 1080p by the frame renderer, with and without
// the motion-blur pass, against drawImage of the same decoded frame alone; and
// the styled thumbnail of one capture against FFmpeg's thumbnail frame.
// Runs the real core (VANTELOR_BINARY) and Debian's Chromium on SwiftShader.
//   VANTELOR_BINARY=build/vantelor node bench/renderer_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';

const FRAMES = Number(process.env.FRAMES ?? 60);
const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'bench');
mkdirSync(folder, { recursive: true });
const clip = join(folder, 'recording.mp4');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=3', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
const browser = await launchBrowser();
try {
  const { page } = await openWindow(browser, core);
  await page.goto(core.origin + '/test/editor-harness.html');
  await page.waitForSelector('body[data-harness="ready"]');
  const r = await page.evaluate(async ({ clip, FRAMES }) => {
    const h = window.__vantelorHarness.renderer;
    const video = await h.loadVideo(clip, 1);
    const params = await h.sceneParams({ canvasWidth: 1920, canvasHeight: 1080, document: { backgroundType: 'gradient', backgroundBlur: 50 } }, video);
    const time = (fn) => {
      fn();
      const t0 = performance.now();
      for (let i = 0; i < FRAMES; i++) fn(i);
      return FRAMES / ((performance.now() - t0) / 1000);
    };
    const plain = document.createElement('canvas');
    plain.width = 1920;
    plain.height = 1080;
    const pctx = plain.getContext('2d', { alpha: false });
    const drawOnly = time(() => {
      pctx.drawImage(video, 0, 0, 1920, 1080);
      pctx.getImageData(0, 0, 1, 1);
    });
    const rOut = document.createElement('canvas');
    const noBlur = new h.V2PreviewRenderer(rOut, { motionBlur: false });
    const composed = time(() => {
      noBlur.render(video, params);
      rOut.getContext('2d').getImageData(0, 0, 1, 1);
    });
    const bOut = document.createElement('canvas');
    const blur = new h.V2PreviewRenderer(bOut);
    let t = 0;
    const withBlur = time((i = 0) => {
      // A zoom in progress every frame, so the pass really smears.
      t += 33;
      blur.render(video, { ...params, motionBlur: { enabled: true, strength: 0.04, samples: 6, shutterAngle: 0.2 }, zoomState: { scale: 1 + (i % 30) / 30, targetX: 960, targetY: 540 }, prevTransform: { scale: 1 + ((i + 29) % 30) / 30, translateX: 0, translateY: 0, timestamp: t - 33 }, now: t });
      bOut.getContext('2d').getImageData(0, 0, 1, 1);
    });
    const smear = blur.blurPassPresent;
    const files = { readText: async () => '{}', write: async () => {}, rename: async () => {} };
    const t0 = performance.now();
    for (let i = 0; i < 3; i++) await h.renderStyledThumbnail(clip, clip + '.jpg', {}, undefined, { files });
    const thumbMs = (performance.now() - t0) / 3;
    return { drawOnly, composed, withBlur, smear, thumbMs };
  }, { clip, FRAMES });
  const t0 = performance.now();
  for (let i = 0; i < 3; i++) execFileSync('ffmpeg', ['-v', 'error', '-y', '-ss', '1.0', '-i', clip, '-vframes', '1', '-vf', 'scale=1280:-1', join(folder, 'ff.jpg')]);
  const ffMs = (performance.now() - t0) / 3;
  const f = (n) => n.toFixed(1);
  console.log(`drawImage alone        ${f(r.drawOnly)} fps`);
  console.log(`composed, no blur      ${f(r.composed)} fps  (ratio ${f(r.composed / r.drawOnly * 100)} %)`);
  console.log(`composed, motion blur  ${f(r.withBlur)} fps  (ratio ${f(r.withBlur / r.drawOnly * 100)} %, smear pass ${r.smear})`);
  console.log(`styled thumbnail       ${f(r.thumbMs)} ms   FFmpeg frame ${f(ffMs)} ms  (ratio ${f(r.thumbMs / ffMs)})`);
} finally {
  await browser.close();
  await core.stop();
  rmSync(folder, { recursive: true, force: true });
}
