// Where a 1080p frame's draw time goes on the page thread: the renderer's own
// render() for an unzoomed and a zoomed frame (the export's form, from a
// decoded VideoFrame as the export hands it, and the preview's form, from the
// <video> element), then each stage of the unzoomed frame done alone with the
// same canvas calls. Every figure is the median of FRAMES draws, each ended by
// a one-pixel read so the deferred drawing really runs.
//   VANTELOR_BINARY=build/vantelor taskset -c 0,1 node bench/render_stages.mjs
//   OLD_PAGES=<dist-test of another tree>: that tree's render() in the same run, turn about
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';

const FRAMES = Number(process.env.FRAMES ?? 40);
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const load = () => execFileSync('cat', ['/proc/loadavg']).toString().split(' ')[0];

async function pageOf(browser, core, clip) {
  const { page } = await openWindow(browser, core);
  await page.goto(core.origin + '/test/editor-harness.html');
  await page.waitForSelector('body[data-harness="ready"]');
  await page.evaluate(async ({ clip }) => {
    const h = window.__vantelorHarness.renderer;
    const video = await h.loadVideo(clip, 1);
    const scene = { canvasWidth: 1920, canvasHeight: 1080, export: true, document: { backgroundType: 'gradient', padding: 8, shadow: 50, borderRadius: 16 },
      cursor: { data: [{ x: 600, y: 400, timestamp: 0, cursor_type: 'arrow' }], size: 48 } };
    // Decoded frames live in memory (I420 or NV12), as the export's decoder gives them.
    const W = 1920, H = 1080;
    const grab = document.createElement('canvas');
    grab.width = W; grab.height = H;
    const g = grab.getContext('2d', { willReadFrequently: true });
    g.drawImage(video, 0, 0, W, H);
    const rgba = g.getImageData(0, 0, W, H).data;
    const data = new Uint8Array(W * H * 1.5);
    const U = W * H, V = U + U / 4;
    for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
      const i = (y * W + x) * 4, R = rgba[i], G = rgba[i + 1], B = rgba[i + 2];
      data[y * W + x] = 16 + (65.7 * R + 129 * G + 25 * B) / 256;
      if (!(x & 1) && !(y & 1)) {
        const j = (y >> 1) * (W >> 1) + (x >> 1);
        data[U + j] = 128 + (-37.9 * R - 74.5 * G + 112.4 * B) / 256;
        data[V + j] = 128 + (112.4 * R - 94.1 * G - 18.3 * B) / 256;
      }
    }
    const layout = { format: 'I420', codedWidth: W, codedHeight: H };
    const frames = [0, 1, 2, 3].map((i) => new VideoFrame(data, { ...layout, timestamp: i * 33333 }));
    window.__bench = { h, video, params: await h.sceneParams(scene, video), frame: frames[0], frames };
  }, { clip });
  return page;
}

function stageTimes(page, FRAMES, only) {
  return page.evaluate(async ({ FRAMES, only }) => {
    const { h, video, params, frame, frames } = window.__bench;
    const median = (fn) => {
      fn(0);
      const t = [];
      for (let i = 0; i < FRAMES; i++) {
        const t0 = performance.now();
        fn(i);
        t.push(performance.now() - t0);
      }
      t.sort((a, b) => a - b);
      return t[t.length >> 1];
    };
    const canvas = document.createElement('canvas');
    const r = new h.V2PreviewRenderer(canvas, { motionBlur: false });
    const flush = (c) => c.getContext('2d').getImageData(0, 0, 1, 1);
    const zoomed = { ...params, zoomState: { scale: 2, targetX: 576, targetY: 432 } };
    // A new picture every draw; and every picture twice with the cursor
    // moved (a 30 fps capture exported at 60), the mean of the pair.
    const cursorAt = (q, i) => ({ ...q, cursorData: [{ x: 600 + 7 * i, y: 400, timestamp: 0, cursor_type: 'arrow' }] });
    // The export's own way from a decoded frame to the renderer: this tree
    // converts it to RGB first (once a picture), an older one drew the frame.
    const picture = h.DecodedPicture ? new h.DecodedPicture() : null;
    const draw = async (f, q) => {
      if (picture) r.render(await picture.of(f), { ...q, pictureId: f.timestamp });
      else r.render(f, q);
    };
    const medianAsync = async (fn) => {
      await fn(0);
      const t = [];
      for (let i = 0; i < FRAMES; i++) {
        const t0 = performance.now();
        await fn(i);
        t.push(performance.now() - t0);
      }
      t.sort((a, b) => a - b);
      return t[t.length >> 1];
    };
    const out = {
      'render, unzoomed, a new picture (VideoFrame, export)': await medianAsync(async (i) => { await draw(frames[i % 4], cursorAt(params, i)); flush(canvas); }),
      'render, zoomed 2x, a new picture (VideoFrame, export)': await medianAsync(async (i) => { await draw(frames[i % 4], cursorAt(zoomed, i)); flush(canvas); }),
      'render, unzoomed, each picture twice (VideoFrame, export)': await medianAsync(async (i) => { await draw(frames[i % 4], cursorAt(params, 2 * i)); flush(canvas); await draw(frames[i % 4], cursorAt(params, 2 * i + 1)); flush(canvas); }) / 2,
      'render, zoomed 2x, each picture twice (VideoFrame, export)': await medianAsync(async (i) => { await draw(frames[i % 4], cursorAt(zoomed, 2 * i)); flush(canvas); await draw(frames[i % 4], cursorAt(zoomed, 2 * i + 1)); flush(canvas); }) / 2,
      'render, unzoomed (<video>, preview)': median(() => { r.render(video, { ...params, exportMode: false }); flush(canvas); }),
      'render, zoomed 2x (<video>, preview)': median(() => { r.render(video, { ...zoomed, exportMode: false }); flush(canvas); }),
    };
    if (only) return out;
    // The stages of the unzoomed frame, each alone, as the renderer before drew them.
    const c = document.createElement('canvas');
    c.width = 1920; c.height = 1080;
    const ctx = c.getContext('2d', { alpha: false });
    const backdrop = document.createElement('canvas');
    backdrop.width = 1920; backdrop.height = 1080;
    const bctx = backdrop.getContext('2d', { alpha: false });
    const rect = h.fitContent(1920, 1080, params.padding, 1920, 1080);
    const radius = params.borderRadius;
    new h.BackgroundPainter().draw(bctx, params.background, 1920, 1080, { stretchImages: true });
    h.drawShadow(bctx, params.background.shadow, rect, radius);
    const clipped = (quality, src) => () => {
      ctx.save(); ctx.beginPath(); ctx.roundRect(rect.x, rect.y, rect.width, rect.height, radius); ctx.clip();
      ctx.imageSmoothingQuality = quality;
      ctx.drawImage(src, 0, 0, 1920, 1080, rect.x, rect.y, rect.width, rect.height);
      ctx.restore(); flush(c);
    };
    const bare = (quality, src) => () => { ctx.imageSmoothingQuality = quality; ctx.drawImage(src, 0, 0, 1920, 1080, rect.x, rect.y, rect.width, rect.height); flush(c); };
    const rgb = document.createElement('canvas');
    rgb.width = 1920; rgb.height = 1080;
    rgb.getContext('2d', { alpha: false }).drawImage(frame, 0, 0);
    out['backdrop + shadow drawn anew'] = median(() => { new h.BackgroundPainter().draw(bctx, params.background, 1920, 1080, { stretchImages: true }); h.drawShadow(bctx, params.background.shadow, rect, radius); flush(backdrop); });
    out['backdrop copied (1080p drawImage)'] = median(() => { ctx.drawImage(backdrop, 0, 0); flush(c); });
    out['VideoFrame → RGB at its own size'] = median(() => { ctx.drawImage(frame, 0, 0); flush(c); });
    out['video into the box, rounded clip, high'] = median(clipped('high', frame));
    out['video into the box, rounded clip, medium'] = median(clipped('medium', frame));
    out['video into the box, rounded clip, low'] = median(clipped('low', frame));
    out['video into the box, no clip, high'] = median(bare('high', frame));
    out['video into the box, no clip, low'] = median(bare('low', frame));
    out['RGB copy into the box, no clip, low'] = median(bare('low', rgb));
    out['RGB copy into the box, no clip, high'] = median(bare('high', rgb));
    const rgba = new Uint8ClampedArray(1920 * 1080 * 4);
    const image = new ImageData(rgba, 1920, 1080);
    const t = [];
    for (let i = 0; i < FRAMES; i++) {
      const t0 = performance.now();
      await frames[i % 4].copyTo(rgba, { format: 'RGBA', colorSpace: 'srgb' });
      t.push(performance.now() - t0);
    }
    t.sort((a, b) => a - b);
    out['VideoFrame.copyTo RGBA (awaited)'] = t[t.length >> 1];
    out['RGBA put into a canvas (putImageData)'] = median(() => { rgb.getContext('2d').putImageData(image, 0, 0); flush(rgb); });
    if (picture) {
      const pic = new h.DecodedPicture();
      out['DecodedPicture.of, a new picture'] = await medianAsync(async (i) => { await pic.of(frames[i % 4]); });
      const still = await pic.of(frames[0]);
      out['render of an RGB picture, unzoomed, drawn anew'] = median((i) => { r.render(still, cursorAt(params, i)); flush(canvas); });
      out['render of an RGB picture, zoomed, drawn anew'] = median((i) => { r.render(still, cursorAt(zoomed, i)); flush(canvas); });
      out['RGB picture into the box, rounded clip, high'] = median(clipped('high', still));
      out['DecodedPicture.of + render, no scene kept'] = await medianAsync(async (i) => { r.render(await pic.of(frames[i % 4]), cursorAt(params, i)); flush(canvas); });
      out['DecodedPicture.of + render, scene kept'] = await medianAsync(async (i) => { r.render(await pic.of(frames[i % 4]), { ...cursorAt(params, i), pictureId: frames[i % 4].timestamp }); flush(canvas); });
    }
    out['cursor (vector paths)'] = median(() => {
      window.__vantelorHarness.editor.drawCursor(ctx, { cursorMode: 'fixed', cursorPresetId: 'default', dynamicBasePresetId: 'default', cursorTypeMappings: {} }, { x: 600, y: 400, size: 48 }); flush(c);
    });
    return out;
  }, { FRAMES, only });
}

const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'bench');
mkdirSync(folder, { recursive: true });
const clip = join(folder, 'recording.mp4');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=3', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
const oldCore = process.env.OLD_PAGES ? await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_TEST_PAGES: process.env.OLD_PAGES } }) : null;
const browser = await launchBrowser();
try {
  const pages = [['ours', await pageOf(browser, core, clip)]];
  if (oldCore) {
    const oldFolder = join(oldCore.home, 'Documents', 'Vantelor', 'Recordings', 'bench');
    mkdirSync(oldFolder, { recursive: true });
    execFileSync('cp', [clip, join(oldFolder, 'recording.mp4')]);
    pages.push(['old', await pageOf(browser, oldCore, join(oldFolder, 'recording.mp4'))]);
  }
  const rows = new Map();
  for (let round = 0; round < ROUNDS; round++) {
    const order = round % 2 ? [...pages].reverse() : pages;
    for (const [name, page] of order) {
      const l = load();
      const t = await stageTimes(page, FRAMES, name === 'old' || round > 0);
      for (const [k, v] of Object.entries(t)) {
        const key = `${name}: ${k}`;
        if (!rows.has(key)) rows.set(key, []);
        rows.get(key).push(`${v.toFixed(1)} (load ${l})`);
      }
    }
  }
  for (const [k, v] of rows) console.log(`${k.padEnd(56)} ${v.join('  ')} ms`);
} finally {
  await browser.close();
  await core.stop();
  await oldCore?.stop();
  rmSync(folder, { recursive: true, force: true });
}
