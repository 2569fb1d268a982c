// Zoomed and motion-blurred exports against FFmpeg doing the same job, the
// way the tests run the page: the real core (synthetic backends) and Debian's
// headless Chromium, the export dialog over a capture folder holding a
// generated 1080p30 clip and a silent WAV, Export pressed and timed until the
// finished file is handed to the system. Interleaved with it, round by round
// (the order turns each round), FFmpeg veryfast at 60 fps with the same audio:
// the clip scaled into the padded box for the unzoomed export, and that picture
// zoomed by scale-then-crop over the same curve (one 2x zoom with 1 s ramps)
// for the zoomed one. Also the dialog's estimate against each run, the badge
// against the frames drawn, and the preview's frames a second at 1080p with
// motion blur on and off.
//
//   VANTELOR_BINARY=build/vantelor taskset -c 8-11 node bench/zoom_blur_bench.mjs
// PREVIEW_ONLY=1 measures the preview alone (PREVIEW_ROUNDS, default 2); SECONDS_LONG (clip length, default 10), ROUNDS (default 2); OLD_PAGES=<a
// dist-test folder of another tree> runs that tree's exports and preview beside ours, in
// the same rounds, for a before/after in one run.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';
import { makeBenchCapture, wholeSegment } from './export_capture.mjs';

const SECONDS = Number(process.env.SECONDS_LONG ?? 10);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const OLD_PAGES = process.env.OLD_PAGES ?? null;
// PREVIEW_ONLY=1: only the preview's frames a second.
const PREVIEW_ONLY = process.env.PREVIEW_ONLY === '1';
const PREVIEW_ROUNDS = Number(process.env.PREVIEW_ROUNDS ?? 2);
const load = () => loadavg()[0].toFixed(1);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = (s.length - 1) / 2;
  return (s[Math.floor(m)] + s[Math.ceil(m)]) / 2;
};
const span = (xs, d = 2) => (xs.length ? `${Math.min(...xs).toFixed(d)} / ${median(xs).toFixed(d)} / ${Math.max(...xs).toFixed(d)}` : 'none');

// The zoom: 2x onto a point left of and above the centre, fully on from
// ZOOM_START to ZOOM_END, ramps of 1 s outside it, eased by smooth-step.
const ZOOM_START = 3;
const ZOOM_END = 6;
const TARGET = { x: 0.3, y: 0.4 };
const zoomSegment = { id: 'z', startTime: ZOOM_START, endTime: ZOOM_END, level: 2, targetX: TARGET.x, targetY: TARGET.y, easeIn: 1, easeOut: 1, easing: 'smooth-step' };
const MOTION_BLUR = { strength: 0.04, samples: 6, shutterAngle: 0.2 };

const records = mkdtempSync(join(tmpdir(), 'vantelor-zoom-blur-'));
const cores = [];
async function openCore(tag, pages) {
  const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_API_BASE: 'http://127.0.0.1:9', VANTELOR_OPENER_RECORD: join(records, `${tag}.jsonl`), ...(pages ? { VANTELOR_TEST_PAGES: pages } : {}) } });
  cores.push(core);
  return core;
}



// The padded box of the default style (8 % of the short side) at 1080p.
const PAD = 1080 * 0.08;
const BOX_H = 2 * Math.round((1080 - 2 * PAD) / 2);
const BOX_W = 2 * Math.round((BOX_H * 16) / 9 / 2);
const BOX_X = (1920 - BOX_W) / 2;
const BOX_Y = (1080 - BOX_H) / 2;

// FFmpeg's zoom of the same shape: the scale at t, its target in the padded picture.
const smooth = (u) => `(${u})*(${u})*(3-2*(${u}))`;
const zoomExpr = `(1+${smooth(`min(clip(t-${ZOOM_START - 1},0,1),clip(${ZOOM_END + 1}-t,0,1))`)})`;
const TX = BOX_X + TARGET.x * BOX_W;
const TY = BOX_Y + TARGET.y * BOX_H;

function ffmpegArgs(capture, out, zoomed) {
  const padded = `[0:v]fps=60,scale=${BOX_W}:${BOX_H},pad=1920:1080:${BOX_X}:${BOX_Y}:color=0x667eea`;
  const graph = zoomed
    ? `${padded},scale=w='2*trunc(960*${zoomExpr})':h='2*trunc(540*${zoomExpr})':eval=frame,crop=1920:1080:'min(max(${TX}*iw/1920-960,0),iw-1920)':'min(max(${TY}*ih/1080-540,0),ih-1080)'[v]`
    : `${padded}[v]`;
  return ['-y', '-hide_banner', '-loglevel', 'error', '-i', capture.video, '-i', capture.audio, '-filter_complex', graph,
    '-map', '[v]', '-map', '1:a', '-c:v', 'libx264', '-preset', 'veryfast', '-c:a', 'aac', '-b:a', '192k', '-shortest', out];
}

function timeFfmpeg(capture, out, zoomed) {
  return new Promise((resolve, reject) => {
    const t0 = performance.now();
    const p = spawn('ffmpeg', ffmpegArgs(capture, out, zoomed), { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    p.stderr.on('data', (d) => (err += d));
    p.on('exit', (code) => (code === 0 ? resolve((performance.now() - t0) / 1000) : reject(new Error(`ffmpeg exited ${code}: ${err.slice(-400)}`))));
  });
}

const parseEstimate = (text) => {
  const m = /([\d.]+)\s*(second|minute|hour)/.exec(text ?? '');
  return m ? Number(m[1]) * { second: 1, minute: 60, hour: 3600 }[m[2]] : NaN;
};

async function control(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
  if (!res.ok) throw new Error(`${name}: ${res.status} ${await res.text()}`);
}

async function openSide(tag, pages) {
  const core = await openCore(tag, pages);
  const root = join(core.home, 'Documents', 'Vantelor', 'Recordings');
  const outDir = join(core.home, 'Videos');
  mkdirSync(outDir, { recursive: true });
  const { page } = await openWindow(browser, core);
  const logs = [];
  page.on('console', (m) => logs.push({ at: performance.now(), text: m.text() }));
  await page.goto(core.origin + '/test/export-harness.html');
  await page.waitForSelector('body[data-harness="ready"]', { state: 'attached' });
  return { tag, core, page, logs, outDir, capture: makeBenchCapture(root, 'Zoom', SECONDS) };
}

// One export through the dialog; the badge sampled against the frames the
// page's log says were drawn.
async function exportOnce(side, kind, tag) {
  const { page, core, capture } = side;
  const project = {
    backgroundType: 'gradient', mainVideoSegments: [wholeSegment(SECONDS)],
    zoomSegments: kind === 'plain' ? [] : [zoomSegment],
    motionBlur: { enabled: kind === 'blur', ...MOTION_BLUR },
  };
  await page.evaluate((f) => window.__vantelorExport.openDialog(f), {
    project, videoPath: capture.video, videoWidth: 1920, videoHeight: 1080, sourceDuration: SECONDS, cursorData: [], trackSync: null,
  });
  await page.getByTestId('format-mp4').click();
  await page.getByTestId('resolution-1080p').click();
  await page.waitForTimeout(1500);
  const estimateText = await page.getByTestId('estimated-time').textContent();
  const out = join(side.outDir, `${tag}.mp4`);
  await control(core, 'test:answer_dialog', { paths: [out] });
  const before = await page.evaluate(() => window.__vantelorExport.closes.length);
  const badges = [];
  const t0 = performance.now();
  await page.getByTestId('export-button').click();
  for (;;) {
    const s = await page.evaluate((n) => ({
      closed: window.__vantelorExport.closes.length > n,
      failed: document.querySelector('[data-testid="export-error"]')?.textContent ?? null,
      badge: parseFloat(document.getElementById('export-progress-badge')?.textContent ?? 'NaN'),
    }), before);
    const at = (performance.now() - t0) / 1000;
    if (s.closed) break;
    if (s.failed) throw new Error(`export failed: ${s.failed}`);
    if (Number.isFinite(s.badge)) badges.push({ at, badge: s.badge });
    await new Promise((r) => setTimeout(r, 250));
  }
  const took = (performance.now() - t0) / 1000;
  // What the run taught the next estimate: its pace over the model, and the calibration it ran beside.
  const learned = await page.evaluate(() => JSON.parse(localStorage.getItem('vantelor.exportSpeed') ?? '{}').records?.video ?? null);
  return { took, estimate: parseEstimate(estimateText), estimateText, badges, learned };
}

// The preview's renderer at 1080p (display scale 1) drawing a playing clip
// through the zoom's ramp on every animation frame, for a few seconds: frames
// drawn a second, and the milliseconds one took.
async function previewRate(page, clipPath, blur) {
  return page.evaluate(async ({ clipPath, blur, ZOOM_START, TARGET }) => {
    const h = window.__vantelorHarness.renderer;
    const video = await h.loadVideo(clipPath, 0);
    video.loop = true;
    await video.play();
    const base = await h.sceneParams({ canvasWidth: 1920, canvasHeight: 1080, dpr: 1, document: { backgroundType: 'gradient', backgroundBlur: 50, padding: 8, borderRadius: 16, backgroundShadow: 50 } }, video);
    const canvas = document.createElement('canvas');
    document.body.appendChild(canvas);
    const renderer = new h.V2PreviewRenderer(canvas);
    const curve = (t) => {
      const u = Math.min(1, Math.max(0, t - (ZOOM_START - 1)));
      const e = u * u * (3 - 2 * u);
      return { scale: 1 + e, targetX: TARGET.x * 1920, targetY: TARGET.y * 1080 };
    };
    let frames = 0;
    let busy = 0;
    const until = performance.now() + 4000;
    await new Promise((resolve) => {
      const step = () => {
        if (performance.now() >= until) return resolve();
        // Always inside the ramp: the zoom is moving on every frame.
        const t = ZOOM_START - 1 + ((frames / 60) % 1);
        const t0 = performance.now();
        renderer.render(video, {
          ...base, zoomState: curve(t), currentTime: t, now: t * 1000,
          motionBlur: { enabled: blur, strength: 0.04, samples: 6, shutterAngle: 0.2 },
          prevTransform: { scale: curve(t - 1 / 60).scale, translateX: 0, translateY: 0, timestamp: (t - 1 / 60) * 1000 },
        });
        canvas.getContext('2d').getImageData(0, 0, 1, 1);
        busy += performance.now() - t0;
        frames++;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
    video.pause();
    renderer.dispose();
    canvas.remove();
    return { fps: frames / 4, msPerFrame: busy / frames };
  }, { clipPath, blur, ZOOM_START, TARGET });
}

const browser = await launchBrowser();
try {
  console.log(`${new Date().toISOString()}, ${execFileSync('nproc').toString().trim()} cores online, affinity ${execFileSync('taskset', ['-pc', String(process.pid)]).toString().trim().split(':').pop().trim()}, load at start ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
  console.log(`clip: testsrc2 1920x1080 30 fps, ${SECONDS} s, silent stereo WAV; export: dialog MP4 1080p60, gradient, padding 8, shadow 50, corners 16`);
  console.log(`zoom: 2x at (${TARGET.x}, ${TARGET.y}) from ${ZOOM_START} to ${ZOOM_END} s, 1 s ramps outside it, smooth-step; ffmpeg: fps=60, scale into the padded box, pad, [scale eval=frame + crop], libx264 veryfast, aac 192k`);
  const sides = [await openSide('ours', null)];
  if (OLD_PAGES) sides.push(await openSide('old', OLD_PAGES));
  const kinds = ['plain', 'zoom', 'blur'];
  const runs = Object.fromEntries(sides.flatMap((s) => kinds.map((k) => [`${s.tag}:${k}`, []])));
  const ffmpeg = { plain: [], zoom: [] };
  const loads = [];
  for (let r = 0; r < (PREVIEW_ONLY ? 0 : ROUNDS); r++) {
    const jobs = [];
    for (const k of kinds) {
      for (const s of sides) jobs.push(async () => {
        loads.push(load());
        const x = await exportOnce(s, k, `${s.tag}-${k}-${r}`);
        runs[`${s.tag}:${k}`].push(x);
        console.log(`  ${s.tag} ${k}, round ${r}: ${x.took.toFixed(1)} s, dialog said ${x.estimateText} (${(x.estimate / x.took).toFixed(2)}); learned ratio ${x.learned?.ratio?.toFixed(3) ?? '-'} at calibration ${x.learned?.calibrationMs?.toFixed(1) ?? '-'} ms; load ${load()}`);
      });
      if (k !== 'blur') jobs.push(async () => {
        loads.push(load());
        ffmpeg[k].push(await timeFfmpeg(sides[0].capture, join(sides[0].outDir, `ffmpeg-${k}-${r}.mp4`), k === 'zoom'));
      });
    }
    // Each round starts one job further on, so no job always runs first.
    for (let j = 0; j < jobs.length; j++) await jobs[(j + r) % jobs.length]();
  }
  const took = (key) => runs[key].map((x) => x.took);
  const ratio = (a, b) => a.map((x, i) => x / b[i]);
  console.log(`\nloads during the runs: ${loads.join(', ')}`);
  for (const s of PREVIEW_ONLY ? [] : sides) {
    const t = (k) => took(`${s.tag}:${k}`);
    console.log(`\n${s.tag}: plain ${span(t('plain'), 1)} s, zoom ${span(t('zoom'), 1)} s, zoom + blur ${span(t('blur'), 1)} s; ffmpeg plain ${span(ffmpeg.plain, 1)} s, zoom ${span(ffmpeg.zoom, 1)} s`);
    console.log(`  goal, unzoomed on a par with FFmpeg (ours / FFmpeg, min / median / max): ${span(ratio(t('plain'), ffmpeg.plain))}`);
    console.log(`  goal 1, zoomed without blur within 1.2x of FFmpeg's crop/scale zoom: ${span(ratio(t('zoom'), ffmpeg.zoom))} (${median(ratio(t('zoom'), ffmpeg.zoom)) <= 1.2 ? 'met' : 'not met'})`);
    console.log(`  zoomed / unzoomed: ${span(ratio(t('zoom'), t('plain')))}`);
    console.log(`  goal 2, blur on within 1.5x of blur off: ${span(ratio(t('blur'), t('zoom')))} (${median(ratio(t('blur'), t('zoom'))) <= 1.5 ? 'met' : 'not met'})`);
    for (const k of kinds) {
      const xs = runs[`${s.tag}:${k}`];
      const est = xs.map((x) => x.estimate / x.took);
      // The badge against the share of the run's time passed: an export draws
      // its frames at an even pace, so a badge that follows the frames reads about that share.
      const lag = xs.flatMap((x) => x.badges.filter((b) => b.at > 1 && b.at < x.took - 1).map((b) => b.badge / ((100 * b.at) / x.took)));
      console.log(`  goal 4, ${k}: dialog estimate / truth ${span(est)} (${xs.map((x) => x.estimateText).join(', ')}); badge / share of the run's time ${span(lag)}`);
    }
  }
  console.log('\npreview at 1080p (display scale 1), zoom ramp on every frame:');
  // With OLD_PAGES, the other tree's preview in the same rounds, turn about.
  const previews = [];
  for (const s of sides) {
    const { page } = await openWindow(browser, s.core);
    await page.goto(s.core.origin + '/test/editor-harness.html');
    await page.waitForSelector('body[data-harness="ready"]');
    previews.push({ tag: s.tag, page, video: s.capture.video });
  }
  for (let r = 0; r < PREVIEW_ROUNDS; r++) {
    for (let i = 0; i < previews.length; i++) {
      const side = previews[(i + r) % previews.length];
      for (const blur of [false, true]) {
        const p = await previewRate(side.page, side.video, blur);
        const goal = blur ? ` (goal 2, at least 24: ${p.fps >= 24 ? 'met' : 'not met'})` : '';
        console.log(`  ${side.tag}, motion blur ${blur ? 'on' : 'off'}: ${p.fps.toFixed(1)} frames a second, ${p.msPerFrame.toFixed(1)} ms a frame (load ${load()})${goal}`);
      }
    }
  }
} finally {
  await browser.close();
  for (const c of cores) await c.stop();
  rmSync(records, { recursive: true, force: true });
}
