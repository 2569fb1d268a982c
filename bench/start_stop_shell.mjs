// Start Recording → the first captured frame, and Stop → the editor playing, the
// way a user meets them: the core starts its own Chromium on the desktop
// (DISPLAY); the main page opens the monitor picker, the picker's Start Recording
// is pressed, the recording bar opens and starts the capture; after
// CAPTURE_SECONDS the bar's Stop is pressed and the editor opens on the capture.
// Each step is timed from the press, in this script's clock, as the core's log
// lines and the windows arrive: the bar's window, the capture's first frame, the
// editor's window, its first painted frame and its video playing. ROUNDS
// captures run in one core: the first one's encoder choice is made while the
// picker shows (FIRST_PAUSE_MS after it opens, as a user takes to pick).
//   . scripts/lib/desktop.sh; desktop_start
//   taskset -c 0-3 env VANTELOR_BINARY=build/vantelor node bench/start_stop_shell.mjs
// CAPTURE_SECONDS (default 60), ROUNDS (default 2), FIRST_PAUSE_MS (default 1000).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { playState, startShellCore, throughTerms, until } from '../e2e/shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const CAPTURE_SECONDS = Number(process.env.CAPTURE_SECONDS ?? 60);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const FIRST_PAUSE_MS = Number(process.env.FIRST_PAUSE_MS ?? 1000);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const home = mkdtempSync(join(tmpdir(), 'vantelor-start-stop-'));
const core = await startShellCore(home);
// When each awaited log line arrived, in this script's clock (the log's own stamps are whole seconds).
const arrivals = [];
core.child.stdout.on('data', (d) => arrivals.push([Date.now(), String(d)]));
core.child.stderr.on('data', (d) => arrivals.push([Date.now(), String(d)]));
const lineAfter = (pattern, from) => arrivals.find(([at, text]) => at >= from && pattern.test(text))?.[0];

const windows = () => core.ipc('test:windows');
const clickButton = (label, text) => core.evaluate(label, `(() => {
  const b = [...document.querySelectorAll('button')].find((el) => el.textContent.trim() === ${JSON.stringify(text)} || el.title === ${JSON.stringify(text)});
  b?.click();
  return !!b;
})()`);

const seenEditors = new Set();
async function round(n) {
  await core.ipc('open_monitor_picker', { micDevice: null, cameraDevice: null, systemAudioEnabled: false }, 'main');
  const picker = await until('the monitor picker', async () => (await windows()).find((w) => w.label.startsWith('monitor-picker'))?.label);
  // The picker's card shows for the monitor under the pointer.
  execFileSync('xdotool', ['mousemove', '--sync', '960', '540']);
  execFileSync('xdotool', ['mousemove', '--sync', '964', '544']);
  await until('the picker\'s Start Recording', () => core.evaluate(picker, `[...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Start Recording')`));
  if (n === 0) await sleep(FIRST_PAUSE_MS);
  const pressed = Date.now();
  await until('Start Recording pressed', () => clickButton(picker, 'Start Recording'));
  const bar = await until('the bar', async () => ((await windows()).some((w) => w.label === 'recording-control') ? Date.now() : null));
  const first = await until('the first frame', () => lineAfter(/First frame ready/, pressed), 120000);
  const s = (a, b) => `${((b - a) / 1000).toFixed(2)} s`;
  console.log(`round ${n + 1}: Start → bar ${s(pressed, bar)}, → first frame ${s(pressed, first)}`);
  await sleep(CAPTURE_SECONDS * 1000);
  const stop = Date.now();
  await until('Stop pressed', () => clickButton('recording-control', 'Stop'));
  const editor = await until('the editor window', async () => {
    const w = (await windows()).find((x) => x.label.startsWith('editor') && !seenEditors.has(x.label));
    return w ? { label: w.label, at: Date.now() } : null;
  }, 120000);
  seenEditors.add(editor.label);
  const painted = await until('the editor\'s first frame', async () => ((await core.evaluate(editor.label, `(() => {
    const c = document.querySelector('canvas.v2-preview-canvas');
    return !!c && c.width > 10 && !document.querySelector('[data-testid="preview-loading"]');
  })()`)) ? Date.now() : null), 120000);
  const playing = await until('the editor playing', async () => ((await playState(core, editor.label))?.playing ? Date.now() : null), 120000);
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`round ${n + 1} (load ${load}): Stop → editor window ${s(stop, editor.at)}, → first painted frame ${s(stop, painted)}, ` +
    `→ playing ${s(stop, playing)}`);
}

try {
  await throughTerms(core);
  for (let n = 0; n < ROUNDS; n++) await round(n);
} finally {
  await core.stop();
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
