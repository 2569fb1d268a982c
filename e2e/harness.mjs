// Starts the real core (synthetic backends, headless shell) in a private home
// folder and opens its pages in Debian's Chromium through playwright-core.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
];

// The front end's test pages (ui/dist-test, built beside ui/dist) are no part of
// the product's table: the core serves them from there to runs with the test
// control surface on (VANTELOR_TEST_CONTROL=1).
export const TEST_PAGES = fileURLToPath(new URL('../ui/dist-test', import.meta.url));

export function freePort() {
  return new Promise((resolve, reject) => {
    const srv = createServer();
    srv.once('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

// The core process, its address and its log. `stop()` ends it and removes its home.
export async function startCore({ env = {}, timeoutMs = 20000 } = {}) {
  const binary = process.env.VANTELOR_BINARY;
  if (!binary) throw new Error('VANTELOR_BINARY is not set (the path of build/vantelor)');
  if (!existsSync(binary)) throw new Error(`the core's binary is missing: ${binary} (build the core first)`);
  const home = mkdtempSync(join(tmpdir(), 'vantelor-e2e-'));
  const port = await freePort();
  const token = randomBytes(32).toString('hex');
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      HOME: home,
      // The single-instance socket lives here: a core of another run is not this one's first instance.
      XDG_RUNTIME_DIR: home,
      VANTELOR_PLATFORM: 'synthetic',
      VANTELOR_SHELL: 'headless',
      VANTELOR_PORT: String(port),
      VANTELOR_TOKEN: token,
      VANTELOR_TEST_PAGES: TEST_PAGES,
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`core did not start within ${timeoutMs} ms:\n${log}`)), timeoutMs);
    const onData = (chunk) => {
      log += chunk.toString();
      if (log.includes('[SHELL] Serving on')) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`core exited (${code ?? signal}) before serving:\n${log}`));
    });
  });
  const origin = `http://127.0.0.1:${port}`;
  return {
    pid: child.pid,
    port,
    token,
    origin,
    home,
    log: () => log,
    // A request from outside the browser, with the token header.
    fetch: (path, init = {}) =>
      fetch(origin + path, { ...init, headers: { 'X-Vantelor-Token': token, ...(init.headers ?? {}) } }),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
        await exited;
        clearTimeout(timer);
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// A command over the core's transport from outside the browser; rejects with the core's answer.
export async function ipc(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const body = await res.json();
  if (res.status !== 200) throw new Error(`${name}: ${JSON.stringify(body)}`);
  return body;
}

export async function launchBrowser({ args = [] } = {}) {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: [...CHROMIUM_ARGS, ...args] });
}

// Opens a window's page the way the core's shell does: the bootstrap address with
// the token, which the core answers with its cookie and a redirect.
export async function openWindow(browser, core, { label = 'main', query = '' } = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const extra = query ? `&${query}` : '';
  const response = await page.goto(`${core.origin}/?vantelor_token=${core.token}&label=${label}${extra}`);
  return { context, page, response };
}

// Whether this build embeds a front end at all (a core built before ui/ existed
// answers every page with 404).
export async function buildHasFrontEnd() {
  const core = await startCore();
  try {
    const res = await core.fetch('/');
    return res.status === 200;
  } finally {
    await core.stop();
  }
}

// A file whose pages need the front end fails at once, naming what is missing,
// rather than reporting its cases as skipped.
export async function requireFrontEnd() {
  if (!(await buildHasFrontEnd())) throw new Error('this build embeds no front end (ui/dist was missing when the core was built)');
  if (!existsSync(join(TEST_PAGES, 'test'))) throw new Error(`the front end's test pages are missing: ${TEST_PAGES} (npm run build in ui/)`);
}

// Resolves once the core's log, from offset `from` on, matches; the ceiling only bounds a hang.
export async function waitForLog(core, pattern, { from = 0, timeoutMs = 60000, what = String(pattern) } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const m = pattern.exec(core.log().slice(from));
    if (m) return m;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} in the core's log`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A capture of the whole first monitor, without sound or camera.
export const MONITOR_OPTIONS = Object.freeze({
  capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null,
  windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: false,
  include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null,
});

// Starts a capture and resolves once its frame timer reports its first second of frames.
export async function startCaptureWithFrames(core, options = MONITOR_OPTIONS) {
  const from = core.log().length;
  const started = await ipc(core, 'start_recording', { options });
  await waitForLog(core, /Timer: \d+ frames sent in/, { from, what: 'the first second of frames' });
  return started;
}

// This user's processes with the profile folder in an argument: the browser of a
// run and its helpers.
export function profileProcesses(profile) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const args = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
      const state = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '')[0];
      if (args.some((a) => a.includes(profile)) && state !== 'Z') pids.push(Number(name));
    } catch {
      // ended while we looked
    }
  }
  return pids;
}

// The core with the real Chromium shell on the desktop in DISPLAY, in the home
// folder given (its single-instance socket there too, so a second launch reaches
// this core alone), with no session bus and so no tray unless `extraEnv` names one.
// `invoke` sends a command as the window `label`; `launchAgain` starts the program
// a second time, as from the desktop's menu.
export async function startShellCore(home, extraEnv = {}) {
  const port = extraEnv.VANTELOR_PORT ?? String(await freePort());
  const token = randomBytes(32).toString('hex');
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    DBUS_SESSION_BUS_ADDRESS: '',
    VANTELOR_SHELL: 'chromium',
    VANTELOR_PLATFORM: 'x11',
    VANTELOR_PORT: port,
    VANTELOR_TOKEN: token,
    VANTELOR_API_BASE: 'http://127.0.0.1:9',
    ...extraEnv,
  };
  const child = spawn(process.env.VANTELOR_BINARY, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const origin = `http://127.0.0.1:${port}`;
  const invoke = (name, body = {}, label = 'main') =>
    fetch(`${origin}/ipc/${name}`, {
      method: 'POST',
      headers: { 'X-Vantelor-Token': token, 'X-Vantelor-Window': label, 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  const end = Date.now() + 60000;
  while (!log.includes('[SHELL] Serving on')) {
    if (Date.now() > end || child.exitCode !== null) throw new Error(`the core did not serve:\n${log.slice(-4000)}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  const launchAgain = () => execFileSync(process.env.VANTELOR_BINARY, [], { env, timeout: 30000, stdio: 'ignore' });
  return { child, exited, invoke, launchAgain, token, origin, log: () => log };
}
