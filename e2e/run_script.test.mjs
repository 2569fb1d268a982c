// scripts/run on a machine without a display: it starts its own private desktop,
// runs Vantelor on it and prints the one address a local browser opens; stopped,
// it takes everything it started down again.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freePort, launchBrowser } from './harness.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the view shows lags behind the desktop on a loaded machine (the VNC server
// polls the screen and the client decodes each update).
const canvasCeiling = 180000;

async function waitFor(probe, { timeoutMs = 60000, what }) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Every process of this user whose environment carries the mark: all that the
// script started inherit it, daemons that left its process tree included.
function marked(mark) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const state = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '')[0];
      if (state !== 'Z' && readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(mark)) {
        pids.push(Number(name));
      }
    } catch {
      // ended while we looked
    }
  }
  return pids;
}

// The local addresses of the TCP sockets these processes listen on, as
// "127.0.0.1:port" or "[::1]:port" (other addresses in /proc's hex form).
function listeningAddresses(pids) {
  const inodes = new Set();
  for (const pid of pids) {
    try {
      for (const fd of readdirSync(`/proc/${pid}/fd`)) {
        const link = readlinkSync(`/proc/${pid}/fd/${fd}`, { encoding: 'utf8' });
        const m = link.match(/^socket:\[(\d+)\]$/);
        if (m) inodes.add(m[1]);
      }
    } catch {
      // ended while we looked
    }
  }
  const found = [];
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    for (const row of readFileSync(table, 'utf8').trim().split('\n').slice(1)) {
      const cols = row.trim().split(/\s+/);
      if (cols[3] !== '0A' || !inodes.has(cols[9])) continue;
      const [ip, port] = cols[1].split(':');
      const name = { '0100007F': '127.0.0.1', '00000000000000000000000001000000': '[::1]' }[ip] ?? ip;
      found.push(`${name}:${parseInt(port, 16)}`);
    }
  }
  return found;
}

function refused(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(false);
    });
    socket.once('error', () => resolve(true));
  });
}

// One scripts/run with DISPLAY unset, in a fresh home and runtime folder.
async function startRun(t, extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-run-'));
  const runtime = mkdtempSync(join(tmpdir(), 'vantelor-run-rt-'));
  chmodSync(runtime, 0o700);
  const markValue = randomBytes(8).toString('hex');
  const mark = `VANTELOR_RUN_TEST_MARK=${markValue}`;
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    VANTELOR_SETUP_DONE: '1',
    VANTELOR_RUN_TEST_MARK: markValue,
    VANTELOR_PORT: String(await freePort()),
    VANTELOR_VIEW_PORT: String(await freePort()),
    ...extraEnv,
  };
  for (const name of ['DISPLAY', 'VANTELOR_PLATFORM', 'PULSE_SERVER', 'PULSE_RUNTIME_PATH']) delete env[name];
  if (!extraEnv.VANTELOR_SHELL) delete env.VANTELOR_SHELL;
  const run = { home, runtime, mark, env };
  const started = [];
  run.start = () => {
    const child = spawn(join(root, 'scripts/run'), [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const io = { child, out: '', err: '' };
    child.stdout.on('data', (d) => (io.out += d));
    child.stderr.on('data', (d) => (io.err += d));
    io.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    started.push(io);
    return io;
  };
  // A test that failed midway still lets the script take its run down in order;
  // what is left after that is killed.
  t.after(async () => {
    for (const io of started) {
      if (io.child.exitCode === null && io.child.signalCode === null) {
        io.child.kill('SIGTERM');
        await Promise.race([io.exited, sleep(60000)]);
      }
      io.child.stdout.destroy();
      io.child.stderr.destroy();
    }
    for (const pid of marked(mark)) process.kill(pid, 'SIGKILL');
    for (const dir of [home, runtime]) rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });
  return run;
}

async function printedAddress(io, pattern) {
  return waitFor(() => io.out.match(pattern)?.[1] ?? (io.child.exitCode !== null && 'ended'), {
    timeoutMs: 90000,
    what: 'the address',
  }).then((address) => {
    assert.notEqual(address, 'ended', `scripts/run ended; stdout:\n${io.out}\nstderr:\n${io.err}`);
    return address;
  });
}

async function assertNothingLeft(mark) {
  const left = await waitFor(() => marked(mark).length === 0 || null, { timeoutMs: 10000, what: 'no process left' }).catch(
    () => marked(mark),
  );
  assert.equal(left, true, `processes the script started are still running: ${left}`);
}

test('the headless-shell route prints the core address, whose page is the terms screen on a fresh home', { timeout: 120000 }, async (t) => {
  const run = await startRun(t, { VANTELOR_SHELL: 'headless' });
  const io = run.start();
  const address = await printedAddress(io, /^Open (http:\/\/127\.0\.0\.1:\d+\/\?vantelor_token=[0-9a-f]+) in a local browser$/m);
  assert.ok(address.startsWith(`http://127.0.0.1:${run.env.VANTELOR_PORT}/`), address);

  // The token address is traded for the cookie and a redirect to the first window's page.
  const bootstrap = await fetch(address, { redirect: 'manual' });
  assert.equal(bootstrap.status, 302);
  const location = bootstrap.headers.get('location');
  assert.match(location, /^\/\?terms=true&label=terms$/);
  const cookie = bootstrap.headers.get('set-cookie')?.split(';')[0] ?? '';
  const page = await fetch(new URL(location, address), { headers: { cookie } });
  assert.equal(page.status, 200);
  assert.match(await page.text(), /<html/i);

  io.child.kill('SIGTERM');
  assert.deepEqual(await io.exited, { code: 0, signal: null });
  await assertNothingLeft(run.mark);
});

// Where the private desktop shows the windows of the window manager's client list
// whose titles match (xwininfo's absolute position: the client area, without the
// frame). Helper windows of the browser that carry the same title are not clients.
function xWindows(display, title) {
  const env = { ...process.env, DISPLAY: display };
  let list;
  try {
    list = execFileSync('wmctrl', ['-l'], { env, stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim().split('\n');
  } catch {
    return []; // no window manager answer (yet)
  }
  const found = [];
  for (const line of list) {
    const m = line.match(/^(0x[0-9a-f]+)\s+\S+\s+\S+\s(.*)$/);
    if (!m || !title.test(m[2])) continue;
    try {
      const info = execFileSync('xwininfo', ['-id', m[1]], { env, stdio: ['ignore', 'pipe', 'ignore'] }).toString();
      if (!/Map State: IsViewable/.test(info)) continue;
      const field = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
      found.push({ x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height') });
    } catch {
      // gone while we looked
    }
  }
  return found;
}
const xWindow = (display, name) => xWindows(display, name)[0] ?? null;

// Counts over a rectangle of the remote screen as the web client's canvas draws it.
function canvasStats(page, rect) {
  return page.evaluate((r) => {
    const canvas = document.querySelector('#noVNC_container canvas');
    const data = canvas.getContext('2d').getImageData(r.x, r.y, r.width, r.height).data;
    let light = 0;
    let black = 0;
    let red = null;
    for (let i = 0; i < data.length; i += 4) {
      const [R, G, B] = [data[i], data[i + 1], data[i + 2]];
      if (Math.min(R, G, B) > 200) light++;
      if (Math.max(R, G, B) < 16) black++;
      if (R > 180 && G < 120 && B < 120) {
        const px = (i / 4) % r.width;
        const py = Math.floor(i / 4 / r.width);
        red = red ?? { x0: px, y0: py, x1: px, y1: py };
        red = { x0: Math.min(red.x0, px), y0: Math.min(red.y0, py), x1: Math.max(red.x1, px), y1: Math.max(red.y1, py) };
      }
    }
    const n = data.length / 4;
    return { light: light / n, black: black / n, red };
  }, rect);
}

test('without a display the private desktop is used from a local browser, and Ctrl-C leaves nothing', { timeout: 900000 }, async (t) => {
  const run = await startRun(t);
  const io = run.start();
  const address = await printedAddress(
    io,
    /^Open (http:\/\/127\.0\.0\.1:\d+\/vnc\.html\?\S*#password=[A-Za-z0-9]+) in a local browser to use Vantelor$/m,
  );
  assert.ok(address.startsWith(`http://127.0.0.1:${run.env.VANTELOR_VIEW_PORT}/`), address);
  const display = io.out.match(/^\[desktop\] DISPLAY=(:\d+)/m)?.[1];
  assert.ok(display, io.out);

  // Nothing it serves is reachable from another host.
  const listening = listeningAddresses(marked(run.mark));
  assert.ok(listening.length >= 3, `the core, the VNC server and the web client listen: ${listening}`);
  for (const a of listening) assert.match(a, /^(127\.0\.0\.1|\[::1\]):\d+$/, `listening beyond loopback: ${listening}`);

  // The address (it holds the password) is kept for this user only.
  const addressFile = join(run.runtime, 'vantelor', 'run-address');
  assert.equal(statSync(addressFile).mode & 0o777, 0o600);
  assert.equal(readFileSync(addressFile, 'utf8').trim(), address);

  // A second run meanwhile starts nothing and points at the first.
  const second = run.start();
  assert.deepEqual(await second.exited, { code: 0, signal: null });
  assert.match(second.out, /already running/);
  assert.ok(second.out.includes(`Open ${address} in a local browser to use Vantelor`), second.out);

  const browser = await launchBrowser();
  t.after(() => browser.close());
  const page = await browser.newPage({ viewport: { width: 3840, height: 1080 } });
  await page.goto(address);
  await page.waitForFunction(() => document.documentElement.classList.contains('noVNC_connected'), null, { timeout: 30000 });

  // A fresh home shows the terms window first: its light page where X has it.
  const terms = await waitFor(() => xWindow(display, /^Terms of Service - Vantelor$/), { what: 'the terms window' });
  assert.ok(!xWindow(display, /^Vantelor$/), 'the main window is not shown before the terms are agreed');
  // The buttons sit in the footer; the header's icon has the accent colour too.
  const footer = { x: terms.x, y: terms.y + Math.round(terms.height * 0.7), width: terms.width, height: Math.round(terms.height * 0.3) };
  const button = await waitFor(
    async () => {
      const [whole, bottom] = [await canvasStats(page, terms), await canvasStats(page, footer)];
      return whole.light > 0.5 && bottom.red ? bottom.red : null;
    },
    { timeoutMs: canvasCeiling, what: 'the terms page on the canvas' },
  );

  // Clicks go to the page's canvas, at a point of the remote screen.
  const canvasBox = await page.locator('#noVNC_container canvas').boundingBox();
  const scale = canvasBox.width / (await page.evaluate(() => document.querySelector('#noVNC_container canvas').width));
  const click = (x, y) => page.mouse.click(canvasBox.x + x * scale, canvasBox.y + y * scale);
  const clickBox = (rect, box) => click(rect.x + (box.x0 + box.x1) / 2, rect.y + (box.y0 + box.y1) / 2);

  // "I Agree" is the footer's accent-coloured button.
  await clickBox(footer, button);
  // The launcher's page has asked to be shown, and its window has its own size
  // (app windows open larger and are resized once they are there).
  await waitFor(() => io.err.includes('[MAIN_WINDOW] Main window shown'), { what: 'the launcher page ready' });
  const main = await waitFor(
    () =>
      !xWindow(display, /^Terms of Service - Vantelor$/) &&
      xWindows(display, /^Vantelor$/).find((w) => w.width === 320 && w.height === 220),
    { what: 'the main window in place of the terms window' },
  );
  await waitFor(async () => (await canvasStats(page, main)).black < 0.5 || null, { timeoutMs: canvasCeiling, what: 'the main window on the canvas' });

  // The road on: Monitor (the first of the launcher's three capture buttons), the
  // first monitor's "Start Recording", ten seconds of capture, the bar's stop
  // button, and the editor's window.
  // On a loaded machine a click through the view can come before the page under it
  // takes input, and is lost: each is clicked again until the core hears it, as a
  // user clicks again at a button that did nothing.
  const clickUntilHeard = (press, heard, what) =>
    waitFor(
      async () => {
        if (heard()) return true;
        await press();
        return waitFor(heard, { timeoutMs: 20000, what }).catch(() => false);
      },
      { timeoutMs: canvasCeiling, what },
    );
  await clickUntilHeard(
    () => click(main.x + main.width * 0.19, main.y + main.height * 0.36),
    () => io.err.includes('[MONITOR_PICKER] Opening monitor picker'),
    'the core to hear the monitor button',
  );
  const picker = await waitFor(() => xWindows(display, /^Monitor Picker$/).find((w) => w.x === 0), { what: 'the first monitor picker' });
  const barSize = () => io.err.match(/\[RECORDING_CONTROL\] Window size: (\d+)x(\d+)/);
  await clickUntilHeard(
    async () => {
      const start = await waitFor(async () => (await canvasStats(page, picker)).red, { timeoutMs: canvasCeiling, what: 'the picker\'s start button on the canvas' });
      await clickBox(picker, start);
    },
    barSize,
    'the recording bar\'s size',
  );
  const [, barWidth, barHeight] = barSize().map(Number);
  const bar = await waitFor(() => xWindows(display, /^Recording$/).find((w) => w.width === barWidth && w.height === barHeight), {
    what: 'the recording bar',
  });
  await waitFor(() => Number([...io.err.matchAll(/Timer: (\d+) frames sent/g)].at(-1)?.[1] ?? 0) >= 300, {
    what: 'ten seconds of frames',
  });
  const barRight = { x: bar.x + Math.round(bar.width / 2), y: bar.y, width: Math.round(bar.width / 2), height: bar.height };
  await clickUntilHeard(
    async () => {
      const stop = await waitFor(async () => (await canvasStats(page, barRight)).red, { timeoutMs: canvasCeiling, what: 'the stop button on the canvas' });
      await clickBox(barRight, stop);
    },
    () => io.err.includes('[STOP] Stopping recording'),
    'the core to hear the stop',
  );
  // The editor's window is there once the capture is finalised. It opens titled "Video Editor", and its page
  // soon names it after the capture ("2026-12-17 10:00:00, Monitor"): on a loaded machine the window may be
  // shown only after that, so either title counts.
  const editorTitle = /^(Video Editor|\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}, Monitor( \(\d+\))?)$/;
  await waitFor(() => xWindow(display, editorTitle), { timeoutMs: 180000, what: 'the editor window' }).catch((e) => {
    throw new Error(`${e.message}; the core's log ends:\n${io.err.split('\n').slice(-40).join('\n')}`);
  });

  const socket = `/tmp/.X11-unix/X${display.slice(1)}`;
  assert.ok(existsSync(socket));
  io.child.kill('SIGINT');
  assert.deepEqual(await io.exited, { code: 130, signal: null });
  await assertNothingLeft(run.mark);
  assert.ok(!existsSync(socket), 'the X server left its socket');
  assert.ok(!existsSync(addressFile), 'the address outlived the run');
  for (const port of [run.env.VANTELOR_PORT, run.env.VANTELOR_VIEW_PORT]) assert.ok(await refused(Number(port)), `port ${port} still open`);
});
