// The editor's preview in the real shell, the way a user meets it: the core starts
// its own Chromium on the desktop (DISPLAY), records the first monitor (1920 × 1080
// at 30 fps) while the pointer moves, and opens the editor on a project with the
// default style, the cursor and a zoom. It prints:
// - during playback, per setting of motion blur (off, on): the preview canvas's
//   draws a second and the distinct capture frames among them (the video time each
//   draw showed), over PLAY_SECONDS of playback, zoom included;
// - paused, the time from a click on a background type (Color, Gradient,
//   Wallpaper, in turn; real clicks through xdotool) to the preview's next draw,
//   taken in the page from the click's pointerdown to the animation frame after
//   that draw, the one whose paint shows it (p50, p95, max over CLICKS clicks).
// The page is read through the test control surface; the drawing is counted by
// wrapping the 2D context's drawImage and setTransform (a task's calls on the
// preview's canvas are one draw), which adds no draw of its own.
//   . scripts/lib/desktop.sh; desktop_start
//   taskset -c 0-3 env VANTELOR_BINARY=build/vantelor node bench/editor_shell_preview_bench.mjs
// SECONDS_OF_CAPTURE (default 8), PLAY_SECONDS (default 6), CLICKS (default 30).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { clickOn as clickOnPage, pageOrigin as originOf, playState as stateOf, startShellCore, throughTerms, until } from '../e2e/shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const SECONDS = Number(process.env.SECONDS_OF_CAPTURE ?? 8);
const PLAY_SECONDS = Number(process.env.PLAY_SECONDS ?? 6);
const CLICKS = Number(process.env.CLICKS ?? 30);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const home = mkdtempSync(join(tmpdir(), 'vantelor-preview-shell-'));
const core = await startShellCore(home);
const { ipc, evaluate } = core;
async function capture() {
  const options = {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null,
    windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: true,
    include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null,
  };
  const started = await ipc('start_recording', { options });
  await until('the first second of frames', () => /Timer: \d+ frames sent in/.test(core.log()));
  // The pointer crosses the screen meanwhile, so the cursor track moves.
  const end = Date.now() + SECONDS * 1000;
  for (let i = 0; Date.now() < end; i++) {
    execFileSync('xdotool', ['mousemove', String(300 + ((i * 97) % 1300)), String(200 + ((i * 61) % 700))]);
    await sleep(100);
  }
  const stopped = await ipc('stop_recording', { recordingId: started.recording_id });
  await until('the capture\'s metadata', () => existsSync(join(dirname(stopped.file_path), 'metadata.msgpack')));
  return { id: started.recording_id, videoPath: stopped.file_path, folder: dirname(stopped.file_path) };
}

// Counts the preview canvas's draws with the video time each one showed. A
// draw is a task's calls on the preview's canvas; the time shown is what the
// preview notes on its canvas (a frame smeared by workers is drawn after the
// video has moved on), else the last video frame drawn in that task.
const INSTRUMENT = `(() => {
  if (window.__previewDraws) return true;
  const draws = [];
  window.__previewDraws = draws;
  let videoTime = null;
  let open = null;
  const seen = (src) => { if (src instanceof HTMLVideoElement && src.videoWidth >= 640) videoTime = src.currentTime; };
  const mark = (canvas) => {
    if (open || !canvas?.classList?.contains('v2-preview-canvas')) return;
    const draw = [performance.now(), null, null];
    open = draw;
    draws.push(draw);
    queueMicrotask(() => {
      open = null;
      const noted = canvas.dataset.frameTime;
      draw[1] = noted !== undefined ? Number(noted) : videoTime;
      // The frame that shows it: the next animation frame runs before its paint.
      requestAnimationFrame(() => (draw[2] = performance.now()));
    });
  };
  const wrap = (proto, name, sourceAt) => {
    const original = proto[name];
    proto[name] = function (...args) {
      if (sourceAt !== null) seen(args[sourceAt]);
      if (proto === CanvasRenderingContext2D.prototype) mark(this.canvas);
      return original.apply(this, args);
    };
  };
  wrap(CanvasRenderingContext2D.prototype, 'drawImage', 0);
  wrap(CanvasRenderingContext2D.prototype, 'setTransform', null);
  for (const gl of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext?.prototype].filter(Boolean)) {
    wrap(gl, 'texImage2D', 5);
    wrap(gl, 'texSubImage2D', 6);
  }
  window.__clicks = [];
  addEventListener('pointerdown', (e) => window.__clicks.push(e.timeStamp), true);
  return true;
})()`;

// Diagnostic only: time per 2D canvas call, and the frames' gaps.
const PROFILE = `(() => {
  const prof = {}; window.__profile = prof;
  const P = CanvasRenderingContext2D.prototype;
  for (const name of Object.getOwnPropertyNames(P)) {
    const d = Object.getOwnPropertyDescriptor(P, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    if (name === 'drawImage') continue;
    P[name] = function (...a) { const t = performance.now(); try { return f.apply(this, a); } finally { const k = name + (this.canvas.classList?.contains('v2-preview-canvas') ? '@out' : '@' + this.canvas.width + 'x' + this.canvas.height); const e = prof[k] ??= [0, 0]; e[0]++; e[1] += performance.now() - t; } };
  }
  new PerformanceObserver((l) => { for (const e of l.getEntries()) (prof.long ??= []).push(Math.round(e.duration)); }).observe({ type: 'longtask', buffered: false });
  const scripts = prof.scripts = {};
  new PerformanceObserver((l) => { for (const e of l.getEntries()) { prof.loaf = (prof.loaf ?? 0) + 1; for (const s of e.scripts ?? []) { const k = s.invokerType + ' ' + s.invoker + ' ' + (s.sourceFunctionName || '') + ' ' + (s.sourceURL || '').split('/').pop() + ':' + s.sourceCharPosition; const x = scripts[k] ??= [0, 0, 0]; x[0]++; x[1] += Math.round(s.duration); x[2] += Math.round(s.forcedStyleAndLayoutDuration); } prof.render = (prof.render ?? 0) + Math.round(e.duration - (e.renderStart ? e.renderStart - e.startTime : 0)); prof.styleLayout = (prof.styleLayout ?? 0) + Math.round(e.styleAndLayoutStart ? e.startTime + e.duration - e.styleAndLayoutStart : 0); } }).observe({ type: 'long-animation-frame', buffered: false });
  const srcs = prof.sources = {};
  const dI = P.drawImage;
  P.drawImage = function (...a) { const t = performance.now(); try { return dI.apply(this, a); } finally { const k = (a[0]?.constructor?.name ?? '?') + ' ' + (a[0]?.width ?? a[0]?.videoWidth) + '>' + (a.length > 5 ? Math.round(a[a.length - 2]) : '') + ' q=' + this.imageSmoothingQuality; const e = srcs[k] ??= [0, 0]; e[0]++; e[1] += performance.now() - t; } };
  return true;
})()`;

const playState = (label) => stateOf(core, label);
const pageOrigin = (label) => originOf(core, label);
const clickOn = (label, origin, selector) => clickOnPage(core, label, origin, selector);

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

async function openEditor(cap, blur, duration) {
  writeFileSync(join(cap.folder, 'v2-project.json'), JSON.stringify({
    videoSegments: [{
      id: 'v1', startTime: 0, endTime: duration, sourceStart: 0, sourceEnd: duration, speed: 1,
      audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
    }],
    zoomSegments: [{ id: 'z1', startTime: 2, endTime: Math.min(duration - 1, 5), level: 1.5, targetX: 0.4, targetY: 0.4, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ' }],
    textSegments: [], webcamSegments: [],
    motionBlur: { enabled: blur, strength: 0.04, samples: 6, shutterAngle: 0.2 },
  }));
  await ipc('show_editor_window', { recordingId: cap.id, videoPath: cap.videoPath, isV2: true, title: 'Editor' });
  const label = await until('the editor window', async () => (await ipc('test:windows')).find((w) => w.label.startsWith('editor'))?.label);
  await until('the instrumented editor', async () => (await evaluate(label, 'document.readyState')) === 'complete' && evaluate(label, INSTRUMENT));
  await until('the preview to be playable', () => evaluate(label, `document.querySelector('[data-testid=editor-preview]')?.getAttribute('role') === 'button'`));
  return label;
}

async function closeEditor(label) {
  await ipc('test:close_request', { label });
  await until('the editor to close', async () => !(await ipc('test:windows')).some((w) => w.label === label), 60000);
}

async function measurePlayback(label, origin) {
  // It starts by itself; a pause and a ▶ start it from 0 again with the sound.
  await until('playback to start by itself', async () => (await playState(label))?.playing);
  await clickOn(label, origin, '[data-testid=toolbar-play]');
  await until('the pause', async () => !(await playState(label))?.playing);
  await evaluate(label, 'window.__previewDraws.length = 0');
  await clickOn(label, origin, '[data-testid=toolbar-play]');
  await until('playing', async () => (await playState(label))?.playing);
  await sleep(PLAY_SECONDS * 1000);
  const draws = await evaluate(label, 'window.__previewDraws.slice()');
  // Whole seconds from the first draw; the first and last cut short are left out.
  const t0 = draws[0][0];
  const perSecond = [];
  for (let s = 0; (s + 1) * 1000 <= draws.at(-1)[0] - t0; s++) {
    const inSecond = draws.filter(([at]) => at - t0 >= s * 1000 && at - t0 < (s + 1) * 1000);
    perSecond.push({ draws: inSecond.length, distinct: new Set(inSecond.map(([, v]) => v)).size });
  }
  return perSecond;
}

async function measureClicks(label, origin) {
  await clickOn(label, origin, '[data-testid=toolbar-play]');
  await until('the pause', async () => !(await playState(label))?.playing);
  const types = ['color', 'gradient', 'wallpaper'];
  const latencies = [];
  for (let i = 0; i < CLICKS; i++) {
    const type = types[i % types.length];
    const before = await evaluate(label, 'window.__previewDraws.length');
    const clicks = await evaluate(label, 'window.__clicks.length');
    await clickOn(label, origin, `[data-testid=background-type] [data-value=${type}]`);
    const took = await until(`the preview after ${type}`, () => evaluate(label, `(() => {
      const click = window.__clicks[${clicks}];
      const draw = window.__previewDraws.slice(${before}).find(([at]) => at >= click);
      return click !== undefined && draw && draw[2] !== null ? draw[2] - click : null;
    })()`), 20000);
    latencies.push(took);
    await sleep(300);
  }
  return latencies;
}

try {
  await throughTerms(core);
  const cap = await capture();
  const duration = Number(execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=duration', '-of', 'csv=p=0', cap.videoPath]).toString());
  console.log(`capture: ${execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=width,height,r_frame_rate,nb_frames', '-of', 'csv=p=0', cap.videoPath]).toString().trim()}, ${duration.toFixed(2)} s; load ${execFileSync('uptime').toString().trim().replace(/.*load average: /, '')}`);
  for (const blur of [false, true]) {
    const label = await openEditor(cap, blur, duration);
    const origin = await pageOrigin(label);
    if (!blur) console.log(`the page sees ${await evaluate(label, 'navigator.hardwareConcurrency')} processors`);
    if (process.env.PROFILE) await evaluate(label, PROFILE);
    const perSecond = await measurePlayback(label, origin);
    if (process.env.PROFILE) console.log(JSON.stringify(await evaluate(label, 'window.__profile'), null, 0));
    const text = perSecond.map((s) => `${s.distinct}/${s.draws}`).join(' ');
    const mean = (k) => (perSecond.reduce((a, s) => a + s[k], 0) / perSecond.length).toFixed(1);
    console.log(`motion blur ${blur ? 'on ' : 'off'}: distinct frames / draws each second: ${text}; mean ${mean('distinct')} / ${mean('draws')}`);
    {
      if (process.env.PROFILE) await evaluate(label, 'window.__profile.scripts = {}, true');
      const latencies = await measureClicks(label, origin);
      if (process.env.PROFILE) console.log(JSON.stringify(await evaluate(label, 'window.__profile'), null, 0));
      console.log(`  paused, a click on a background type → the preview's next frame: p50 ${quantile(latencies, 0.5).toFixed(0)} ms, p95 ${quantile(latencies, 0.95).toFixed(0)} ms, max ${Math.max(...latencies).toFixed(0)} ms (${latencies.length} clicks)`);
    }
    await closeEditor(label);
  }
} finally {
  await core.stop();
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
