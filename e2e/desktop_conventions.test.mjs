// The desktop's conventions on the real shell: windows the core places stay
// inside the work area a top panel leaves (a dock window reserving a strip, as a
// panel does), main stays where the desktop or the user put it on later opens,
// and the tray's menu starts in the language the app was left in.
// Screenshots go to e2e/output/desktop-conventions/.
// scripts/test runs it on its private desktop; by hand: `. scripts/lib/desktop.sh;
// desktop_start`, then `cd e2e && VANTELOR_BINARY=… node --test ./desktop_conventions.test.mjs`.
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { freePort, profileProcesses, startShellCore } from './harness.mjs';
import { clickTrayEntry, startSessionBus, startWatcher, trayMenu } from './fake_tray.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');

const HERE = dirname(fileURLToPath(import.meta.url));
const SHOTS = join(HERE, 'output', 'desktop-conventions');
rmSync(SHOTS, { recursive: true, force: true });
mkdirSync(SHOTS, { recursive: true });
const PANEL = 40;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, check, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const got = await check();
    if (got) return got;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(200);
  }
}

function run(cmd, args) {
  try {
    return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return '';
  }
}

// A dock window along the top of the screen reserving PANEL pixels; ended with the test.
async function startPanel(t) {
  const panel = spawn('python3', [join(HERE, '..', 'tests', 'fixtures', 'panel_strip.py'), String(PANEL)], { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => panel.kill('SIGTERM'));
  await new Promise((resolve, reject) => {
    panel.once('exit', (code) => reject(new Error(`the panel ended (${code})`)));
    panel.stdout.on('data', (d) => String(d).includes('ready') && resolve());
  });
  // The window manager takes the strut in as it manages the dock.
  return until('the work area to leave the panel out', () => {
    const m = run('xprop', ['-root', '_NET_WORKAREA']).match(/= (\d+), (\d+), (\d+), (\d+)/);
    return m && Number(m[2]) === PANEL ? { x: Number(m[1]), y: Number(m[2]), width: Number(m[3]), height: Number(m[4]) } : null;
  });
}

// The primary monitor's rectangle, less the panel: where every window must lie.
function usableArea(work) {
  const monitors = run('xrandr', ['--listmonitors']).split('\n').slice(1).filter(Boolean);
  const line = monitors.find((l) => l.includes('*')) ?? monitors[0];
  const [, w, h, x, y] = line.match(/(\d+)\/\d+x(\d+)\/\d+\+(\d+)\+(\d+)/).map(Number);
  const top = Math.max(y, work.y);
  const left = Math.max(x, work.x);
  return { x: left, y: top, right: Math.min(x + w, work.x + work.width), bottom: Math.min(y + h, work.y + work.height) };
}

// The window with the frame the window manager draws round it, on the screen.
function outer(id) {
  const info = run('xwininfo', ['-id', id]);
  const n = (re) => Number(info.match(re)?.[1] ?? NaN);
  const extents = run('xprop', ['-id', id, '_NET_FRAME_EXTENTS']).match(/= (\d+), (\d+), (\d+), (\d+)/)?.slice(1).map(Number) ?? [0, 0, 0, 0];
  const [left, right, top, bottom] = extents;
  const x = n(/Absolute upper-left X:\s+(-?\d+)/) - left;
  const y = n(/Absolute upper-left Y:\s+(-?\d+)/) - top;
  return { x, y, right: x + n(/Width: (\d+)/) + left + right, bottom: y + n(/Height: (\d+)/) + top + bottom, viewable: /IsViewable/.test(info) };
}

function assertInside(what, box, area) {
  assert.ok(box.x >= area.x && box.y >= area.y && box.right <= area.right && box.bottom <= area.bottom,
    `${what} at ${JSON.stringify(box)} is not inside the work area ${JSON.stringify(area)}`);
}

// The real shell with the control surface; `answer` insists on a success.
async function startShell(home, extraEnv = {}) {
  const core = await startShellCore(home, { NO_AT_BRIDGE: '1', VANTELOR_TEST_CONTROL: '1', ...extraEnv });
  const answer = async (name, body = {}, label = 'main') => {
    const res = await core.invoke(name, body, label);
    const text = await res.text();
    assert.equal(res.status, 200, `${name}: ${text}\n--- the core's log ---\n${core.log().slice(-4000)}`);
    return text ? JSON.parse(text) : null;
  };
  const stop = async () => {
    if (core.child.exitCode === null) core.child.kill('SIGTERM');
    await core.exited;
  };
  return { ...core, answer, stop };
}

const profileOf = (home) => join(home, '.local/share/Vantelor/chromium-profile');

// The window's X id once its app window is attached, and shown or hidden as asked.
async function nativeWindow(core, label, visible = true) {
  return until(`the ${label} window ${visible ? 'shown' : 'hidden'}`, async () => {
    const w = (await core.answer('test:windows')).find((x) => x.label === label);
    if (!w?.native_window) return null;
    const id = `0x${w.native_window.toString(16)}`;
    return outer(id).viewable === visible ? id : null;
  });
}

// A window's place settles once the window manager has framed it: two looks agree.
async function settled(id) {
  let last = '';
  return until('the window to settle', () => {
    const now = outer(id);
    const same = JSON.stringify(now) === last;
    last = JSON.stringify(now);
    return same && now.viewable ? now : null;
  });
}

function shootScreen(name) {
  execFileSync('import', ['-window', 'root', join(SHOTS, `${name}.png`)], { stdio: 'ignore' });
}

function endProfile(home) {
  for (const pid of profileProcesses(profileOf(home))) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {}
  }
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

test('windows stay inside the work area a top panel leaves, and main keeps its place', { timeout: 300000 }, async (t) => {
  const area = usableArea(await startPanel(t));
  const bus = await startSessionBus();
  const watcher = await startWatcher(bus.address);
  const home = mkdtempSync(join(tmpdir(), 'vantelor-conventions-'));
  const core = await startShell(home, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  t.after(async () => {
    await core.stop();
    watcher.stop();
    bus.stop();
    endProfile(home);
  });

  const terms = await nativeWindow(core, 'terms');
  assertInside('the terms window', await settled(terms), area);
  await core.answer('save_terms_agreement', {}, 'terms');
  await core.answer('open_main_window_from_terms', {}, 'terms');
  const main = await nativeWindow(core, 'main');
  const placed = await settled(main);
  assertInside('main', placed, area);
  shootScreen('main-under-top-panel');

  // The library and settings are centred in what the panel leaves.
  for (const [label, command] of [['library', 'show_library_window'], ['settings', 'show_settings_window']]) {
    await core.answer(command, { title: label });
    const id = await nativeWindow(core, label);
    const box = await settled(id);
    assertInside(label, box, area);
    const middle = (area.y + area.bottom) / 2;
    assert.ok(Math.abs((box.y + box.bottom) / 2 - middle) <= 30, `${label} is centred in the work area: ${JSON.stringify(box)}`);
    await core.answer('close_window', { label }, label);
    await nativeWindow(core, 'main');
  }

  // The user moves main; hidden and shown again it comes back where it was put.
  const moved = { x: area.x + 300, y: area.y + 200 };
  run('wmctrl', ['-ir', main, '-e', `0,${moved.x},${moved.y},-1,-1`]);
  const there = await until('main moved', async () => {
    const now = await settled(main);
    return Math.abs(now.y - placed.y) > 50 ? now : null;
  });
  await core.answer('show_library_window', { title: 'Library' });
  await nativeWindow(core, 'main', false);
  await core.answer('close_window', { label: 'library' }, 'library');
  await nativeWindow(core, 'main');
  const back = await settled(main);
  assert.deepEqual({ x: back.x, y: back.y }, { x: there.x, y: there.y }, 'main came back where the user left it');

  // Closed by its frame, main is gone; the tray's Open builds it again in the same place.
  run('wmctrl', ['-ic', main]);
  await until('main gone', async () => !(await core.answer('test:windows')).some((w) => w.label === 'main' && w.native_window));
  const item = await watcher.item;
  clickTrayEntry(bus.address, item, trayMenu(bus.address, item)[0].id);
  const again = await settled(await nativeWindow(core, 'main'));
  assert.deepEqual({ x: again.x, y: again.y }, { x: there.x, y: there.y }, 'a rebuilt main opens where the last one was');
  assertInside('the rebuilt main', again, area);
});

// A stand-in panel's drawing of the menu it read over D-Bus: this desktop has no
// panel of its own to open the menu on.
async function shootMenu(browser, entries, name) {
  const page = await browser.newPage({ viewport: { width: 260, height: 40 + 30 * entries.length } });
  const rows = entries.map((e) => `<div class="row">${e.label.replace(/[<&]/g, (c) => `&#${c.charCodeAt(0)};`)}</div>`).join('<div class="sep"></div>');
  await page.setContent(`<html lang="${name.split('-').at(-1)}"><body style="margin:0;font:14px sans-serif;background:#2b2b2b;color:#eee">
    <div style="margin:8px;background:#3a3a3a;border:1px solid #555;padding:4px 0">${rows}</div>
    <style>.row{padding:6px 14px}.sep{height:1px}</style></body></html>`);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
  await page.close();
}

// The user's earlier choice of language, as the pages keep it: in the profile's
// storage for the pages' origin. Written by a browser of the test's own on the
// profile, which stores it for good as it closes (the app's browser writes its
// storage to disk only now and then).
async function leaveLanguage(profile, port, language) {
  const server = createServer((_req, res) => res.end('<html></html>'));
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  try {
    const context = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.evaluate((l) => localStorage.setItem('vantelor-language', l), language);
    await context.close();
  } finally {
    server.close();
  }
}

test('the tray menu starts in the language the app was left in', { timeout: 300000 }, async (t) => {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
  t.after(() => browser.close());
  for (const [language, quit, open] of [['de', 'Vantelor beenden', 'Vantelor öffnen'], ['ja', 'Vantelorを終了', 'Vantelorを開く']]) {
    const home = mkdtempSync(join(tmpdir(), 'vantelor-tray-language-'));
    const bus = await startSessionBus();
    const watcher = await startWatcher(bus.address);
    let core;
    try {
      // A first run agrees to the terms.
      const port = await freePort();
      const first = await startShell(home, { VANTELOR_PORT: String(port) });
      await nativeWindow(first, 'terms');
      await first.answer('save_terms_agreement', {}, 'terms');
      await first.answer('open_main_window_from_terms', {}, 'terms');
      await nativeWindow(first, 'main');
      await first.stop();
      await until('the first run\'s browser gone', () => profileProcesses(profileOf(home)).length === 0);
      await leaveLanguage(profileOf(home), port, language);

      // The next start builds the tray in English; main's announcement relabels it
      // without any change of language.
      core = await startShell(home, { DBUS_SESSION_BUS_ADDRESS: bus.address, VANTELOR_PORT: String(port) });
      const item = await watcher.item;
      await nativeWindow(core, 'main');
      const stored = await until('main loaded again', () =>
        core.answer('test:evaluate', { label: 'main', expression: `document.readyState === 'complete' && localStorage.getItem('vantelor-language')` }).catch(() => null));
      assert.equal(stored, language, 'the language was kept from the first run');
      await until(`the tray in ${language}`, async () => (await core.answer('test:tray')).language === language);
      const menu = await until('the menu relabelled on the bus', () => {
        const entries = trayMenu(bus.address, item);
        return entries.at(-1)?.label === quit ? entries : null;
      });
      assert.deepEqual(menu.map((e) => e.label)[0], open);
      assert.equal(core.log().split(`Tray received language change: ${language}`).length - 1 >= 1, true, core.log());
      await shootMenu(browser, menu, `tray-menu-at-start-${language}`);
    } finally {
      await core?.stop();
      watcher.stop();
      bus.stop();
      endProfile(home);
    }
  }
});
