// The editor's export in the real shell, the way a user meets it: the core
// starts its own Chromium on the desktop (DISPLAY), records a few seconds of the
// first monitor, opens the editor, and each export goes through the editor's
// dialog (format, resolution, Export, the save dialog answered by the test
// control surface). Prints per export the dialog's estimate, the time it took,
// how long the core's session was open and the views the dialog went through
// with how long each lasted; first the browser's GPU feature table.
//   . scripts/lib/desktop.sh; desktop_start
//   VANTELOR_BINARY=build/vantelor node bench/export_shell_bench.mjs
// SECONDS_OF_CAPTURE (default 3), EXPORTS (default "mp4:1080p,gif:720p"),
// CAPTURE=<capture folder> reuses a capture instead of recording one, so two
// builds can be timed on the same one.
import { spawn, execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { freePort } from '../e2e/harness.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const SECONDS = Number(process.env.SECONDS_OF_CAPTURE ?? 3);
const EXPORTS = (process.env.EXPORTS ?? 'mp4:1080p,gif:720p').split(',').map((e) => e.split(':'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 120000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const home = mkdtempSync(join(tmpdir(), 'vantelor-export-shell-'));
const port = await freePort();
const token = randomBytes(32).toString('hex');
const opened = join(home, 'opened.jsonl');
const child = spawn(process.env.VANTELOR_BINARY, [], {
  env: {
    ...process.env, HOME: home, XDG_RUNTIME_DIR: home, DBUS_SESSION_BUS_ADDRESS: '', VANTELOR_SHELL: 'chromium',
    VANTELOR_PLATFORM: 'x11', VANTELOR_PORT: String(port), VANTELOR_TOKEN: token, VANTELOR_API_BASE: 'http://127.0.0.1:9',
    VANTELOR_TEST_CONTROL: '1', VANTELOR_OPENER_RECORD: opened,
  },
  stdio: ['ignore', 'pipe', 'pipe'],
});
let log = '';
child.stdout.on('data', (d) => (log += d));
child.stderr.on('data', (d) => (log += d));

async function ipc(name, body = {}, label = 'main') {
  const r = await fetch(`http://127.0.0.1:${port}/ipc/${name}`, {
    method: 'POST',
    headers: { 'X-Vantelor-Token': token, 'X-Vantelor-Window': label, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const text = await r.text();
  if (r.status !== 200) throw new Error(`${name}: ${r.status} ${text}`);
  return text ? JSON.parse(text) : null;
}
// A page still loading may not answer in time: a wait asks again.
const evaluate = (label, expression) => ipc('test:evaluate', { label, expression }).catch(() => null);
const click = (label, testId) => evaluate(label, `(() => { const el = document.querySelector('[data-testid=${testId}]'); el?.click(); return !!el; })()`);
const text = (label, testId) => evaluate(label, `document.querySelector('[data-testid=${testId}]')?.textContent ?? null`);

// The core logs in its own clock; seconds between the session's first and last line.
function sessionSeconds(from) {
  const stamps = log.slice(from).split('\n')
    .filter((l) => /\[ChunkExport\] (Session initialized|Export completed)|\[ConvertToGif\] Completed/.test(l))
    .map((l) => Date.parse(l.slice(1, 20).replace(' ', 'T')));
  return stamps.length >= 2 ? (stamps[stamps.length - 1] - stamps[0]) / 1000 : NaN;
}

async function capture() {
  if (process.env.CAPTURE) {
    const root = join(home, 'Documents', 'Vantelor', 'Recordings');
    mkdirSync(root, { recursive: true });
    execFileSync('cp', ['-a', process.env.CAPTURE, root]);
    const id = basename(process.env.CAPTURE.replace(/\/$/, ''));
    return { id, videoPath: join(root, id, 'recording.mp4') };
  }
  const options = {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null,
    windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: true,
    include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null,
  };
  const started = await ipc('start_recording', { options });
  await until('the first second of frames', () => /Timer: \d+ frames sent in/.test(log));
  await sleep(SECONDS * 1000);  // the capture's own length
  const stopped = await ipc('stop_recording', { recordingId: started.recording_id });
  return { id: started.recording_id, videoPath: stopped.file_path };
}

// The views the dialog's content goes through from Export on, with the page's
// clock, down to its removal after the closing animation: a settings view after
// the progress one is what a user sees flash before the dialog closes.
const watchViews = (label) => evaluate(label, `(() => {
  const now = () => {
    if (document.querySelector('[data-testid="export-settings"]')) return 'settings';
    const progress = document.querySelector('[data-testid="export-progress"]');
    return progress ? progress.getAttribute('data-view') ?? 'progress' : 'none';
  };
  const views = [[performance.now(), now()]];
  window.__exportViewsObserver?.disconnect();
  window.__exportViewsObserver = new MutationObserver(() => {
    if (views.at(-1)[1] !== now()) views.push([performance.now(), now()]);
  });
  window.__exportViewsObserver.observe(document.body, { subtree: true, childList: true, attributes: true });
  window.__exportViews = views;
  return true;
})()`);
const viewsText = (views) => (views ?? []).map(([at, view], i) => {
  const next = views[i + 1];
  return next ? `${view} ${((next[0] - at) / 1000).toFixed(2)} s` : view;
}).join(' → ');

async function exportOnce(label, format, resolution, n) {
  await until('the editor\'s Export Video', () => click(label, 'export'));
  await until('the dialog\'s format tile', () => click(label, `format-${format}`));
  await until(`${format} chosen`, () => evaluate(label, `document.querySelector('[data-testid=format-${format}]')?.getAttribute('aria-pressed') === 'true'`));
  await until('the resolution tile', () => click(label, `resolution-${resolution}`));
  await until(`${resolution} chosen`, () => evaluate(label, `document.querySelector('[data-testid=resolution-${resolution}]')?.getAttribute('aria-pressed') === 'true'`));
  const size = await text(label, 'export-size');
  const estimate = await text(label, 'estimated-time');
  const out = join(home, `export-${n}.${format}`);
  await ipc('test:answer_dialog', { paths: [out] });
  const lines = () => (existsSync(opened) ? execFileSync('wc', ['-l', opened]).toString().trim().split(' ')[0] : '0');
  const before = lines();
  const from = log.length;
  await watchViews(label);
  const t0 = Date.now();
  await click(label, 'export-button');
  await until('the export to be opened or revealed', () => lines() !== before, 3600000);
  const took = (Date.now() - t0) / 1000;
  console.log(`${format} ${resolution} (${size}): estimate "${estimate}", took ${took.toFixed(1)} s, the core's session ${sessionSeconds(from).toFixed(0)} s, ${statSync(out).size} bytes`);
  await until('the dialog to close', () => evaluate(label, '!document.querySelector(\'[data-testid="export-dialog"]\')'), 30000);
  console.log(`  the dialog's views: ${viewsText(await evaluate(label, 'window.__exportViews'))}`);
}

try {
  await until('the core to serve', () => log.includes('[SHELL] Serving on'));
  await until('the terms page', () => evaluate('terms', 'document.readyState === "complete"'));
  await ipc('save_terms_agreement', {}, 'terms');
  await ipc('open_main_window_from_terms', {}, 'terms');
  await until('the main page', () => evaluate('main', 'document.readyState === "complete"'));
  // A core from before the GPU feature table was reported says so.
  console.log('GPU features:', JSON.stringify(await ipc('test:gpu_features').catch((e) => e.message)));
  const { id, videoPath } = await capture();
  console.log(`capture: ${execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:stream=width,height', '-of', 'csv=p=0', videoPath]).toString().trim().replace(/\n/g, ', ')}`);
  await ipc('show_editor_window', { recordingId: id, videoPath, isV2: true, title: 'Editor' });
  const label = await until('the editor window', async () => (await ipc('test:windows')).find((w) => w.label.startsWith('editor'))?.label);
  let n = 0;
  for (const [format, resolution] of EXPORTS) await exportOnce(label, format, resolution, n++);
} finally {
  child.kill('SIGTERM');
  await until('the core to end', () => child.exitCode !== null || child.signalCode !== null, 30000).catch(() => child.kill('SIGKILL'));
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
