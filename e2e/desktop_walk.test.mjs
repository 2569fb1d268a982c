// The product's main road on the real Chromium shell, walked as a user walks it:
// clicks at on-screen positions found in screenshots, typing and keys through
// xdotool, windows through wmctrl and xwininfo, and no test control surface.
// First launch → terms → Agree → main → the microphone → Monitor → the pickers
// showing the screen → Start → the bar → stop → the editor, playing with sound → Export Video → the
// desktop's file dialog → the MP4 (then, in Japanese, the GIF) → the library →
// quit through the tray's Quit; then closing main where no tray answers.
// The MP4 is saved through zenity, on a bus that offers no portal; the GIF
// through the desktop portal's own dialog, which the bus then offers (Debian's
// xdg-desktop-portal with its GTK backend, and nothing else of the machine's).
// Screenshots of every screen, in English and in Japanese, go to
// e2e/output/desktop-walk/.
// scripts/test runs it on its private desktop; by hand: `. scripts/lib/desktop.sh;
// desktop_start`, then `cd e2e && VANTELOR_BINARY=… node --test ./desktop_walk.test.mjs`.
// WALK_DEBUG=1 prints each wait with its clock time, WALK_CORE_LOG=<file> appends
// the core's log there as it comes, to line the two up when a step is slow.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freePort, profileProcesses } from './harness.mjs';
import { blobs, crop, grab, near, pixel } from './desktop_image.mjs';
import { clickTrayEntry, startSessionBus, startWatcher, trayMenu } from './fake_tray.mjs';
import { browserStreams, streamLevel } from './sound_streams.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
for (const tool of ['xdotool', 'wmctrl', 'xwininfo', 'xprop', 'xsetroot', 'import', 'ffprobe', 'zenity', 'gdbus', 'dbus-daemon', 'pactl', 'parec']) {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
  } catch {
    throw new Error(`the walk needs ${tool}, which is not installed (scripts/setup installs it)`);
  }
}

// The portal as Debian's xdg-desktop-portal and xdg-desktop-portal-gtk install it:
// the services the bus may start, and the backend description the portal reads
// (from a folder holding only it, so another desktop's backend is never chosen).
const PORTAL = {
  services: ['org.freedesktop.portal.Desktop', 'org.freedesktop.impl.portal.desktop.gtk'].map((n) => `/usr/share/dbus-1/services/${n}.service`),
  backend: '/usr/share/xdg-desktop-portal/portals/gtk.portal',
};
for (const file of [...PORTAL.services, PORTAL.backend]) {
  if (!existsSync(file)) throw new Error(`the walk needs the desktop portal, and ${file} is missing (scripts/setup installs it)`);
}

const SHOTS = join(dirname(fileURLToPath(import.meta.url)), 'output', 'desktop-walk');
rmSync(SHOTS, { recursive: true, force: true });
mkdirSync(SHOTS, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 90000) {
  const begun = Date.now();
  const end = begun + ms;
  for (let polls = 1; ; polls++) {
    const got = await check();
    if (got) {
      if (process.env.WALK_DEBUG) console.error(`[walk] ${new Date().toISOString()} ${what}: ${polls} polls, ${Date.now() - begun} ms`);
      return got;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(150);
  }
}

function run(cmd, args) {
  try {
    return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return '';
  }
}

// The colour the screen is painted, so each still and thumbnail shows a known
// colour: red, green and blue all differ, so swapped channels show.
const SCREEN = [0xd8, 0x70, 0x18];
const ACCENT = [0xe5, 0x48, 0x4d];  // the accent of every primary button
const isAccent = (p) => near(p, ACCENT, 24);
const HIGHLIGHT = [0x3b, 0x82, 0xf6];  // the lit monitor's tint
const CHOSEN = [254, 235, 236];  // a chosen tile of the export dialog
const SELECTED_TEXT = [53, 132, 228];  // GTK's selected text in the file dialog

// Where the controls of the fixed-size main window are, measured once from its
// screenshot (its buttons share the width equally, whatever the language).
const LAYOUT = {
  main: { monitor: { x: 61, y: 80 }, mic: { x: 61, y: 142 }, library: { x: 257, y: 196 }, settings: { x: 290, y: 196 }, close: { x: 295, y: 16 } },
  settings: { tab: { x: 57, y: 106 }, language: { x: 612, y: 134 } },
};

// A window as the user meets it: where its client area is, how big, whether shown.
function describe(id) {
  const info = run('xwininfo', ['-id', id]);
  const state = run('xprop', ['-id', id, '_NET_WM_STATE']);
  const n = (re) => Number(info.match(re)?.[1] ?? 0);
  return {
    id,
    x: n(/Absolute upper-left X:\s+(-?\d+)/),
    y: n(/Absolute upper-left Y:\s+(-?\d+)/),
    width: n(/Width: (\d+)/),
    height: n(/Height: (\d+)/),
    visible: /Map State: IsViewable/.test(info) && !/_NET_WM_STATE_HIDDEN/.test(state),
    maximized: /_NET_WM_STATE_MAXIMIZED/.test(state),
  };
}

// The shown top-level windows of the given processes, as the window manager lists them.
function shownWindows(pids) {
  const out = [];
  for (const line of run('wmctrl', ['-lp']).split('\n')) {
    const m = line.match(/^(0x[0-9a-f]+)\s+-?\d+\s+(\d+)\s+\S+\s?(.*)$/);
    if (!m || !pids.includes(Number(m[2]))) continue;
    const d = describe(m[1]);
    if (d.visible) out.push({ ...d, title: m[3] });
  }
  return out;
}

function click(x, y) {
  execFileSync('xdotool', ['mousemove', '--sync', String(Math.round(x)), String(Math.round(y))]);
  execFileSync('xdotool', ['click', '1']);
}
// A point of a window, where the window is now.
function clickIn(window, point) {
  const now = describe(window.id);
  click(now.x + point.x, now.y + point.y);
}

// The ✕ of a window's own title bar: the last of its 58 × 32 buttons, at the top right.
function closeByTitleBar(window) {
  const now = describe(window.id);
  click(now.x + now.width - 29, now.y + 16);
}
const key = (...keys) => execFileSync('xdotool', ['key', '--clearmodifiers', ...keys]);
const type = (text) => execFileSync('xdotool', ['type', '--delay', '20', text]);

// A screenshot of what the window shows, kept under `name`.
const shoot = (window, name) => grab({ ...window, window }, join(SHOTS, `${name}.png`));

// The screen point of a blob found in a window's screenshot.
const onScreen = (image, b) => ({ x: image.x + b.cx, y: image.y + b.cy });

// Waits until the window's screenshot (or the part `region` of it) has what
// `find` looks for; the whole window's screenshot is kept as `name`. The part is
// cut from the whole in memory: a screenshot of a window reads all of it anyway.
async function seen(window, name, what, find, { region = null, ms = 90000 } = {}) {
  let last;
  try {
    return await until(what, () => {
      // Where the window is now: a window may still be placed or sized as it opens.
      const now = { ...window, ...describe(window.id) };
      // A window that is being mapped again (a page shown afresh) can't be read for a moment.
      let part;
      try {
        last = grab({ ...now, window: now }, join(SHOTS, `${name}.png`));
        part = region ? crop(last, region) : last;
      } catch {
        return null;
      }
      const found = find(part);
      return found ? { image: part, found, whole: last } : null;
    }, ms);
  } catch (e) {
    throw new Error(`${e.message} (last screenshot: ${last?.file ?? 'none'})`);
  }
}

// An accent button at least `min` pixels wide inside `region` of the image.
const accentButton = (region, min = 40) => (image) =>
  blobs(image, isAccent, region).find((b) => b.width >= min && b.height >= 16) ?? null;

function ffprobe(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,codec_name:format=duration,format_name', '-of', 'json', file], { encoding: 'utf8' });
  return JSON.parse(out);
}

// The capture folder that appears next (not one of `known`), and when its video
// file was made (its birth time; the moment it was noticed where the file system
// keeps none).
async function captureBegun(captures, known) {
  const video = (f) => join(captures, f, 'recording.mp4');
  const folder = await until('the capture folder', () => (existsSync(captures) ? readdirSync(captures) : []).find((f) => !known.includes(f) && existsSync(video(f))));
  const birth = statSync(video(folder)).birthtimeMs;
  return { folder, begun: birth > 0 ? birth : Date.now() };
}

// A microphone that hears a steady tone: 48 kHz mono samples paced into the
// desktop's pipe source, as long as the walk runs. The pacing runs in a process of
// its own: the walk's looking at screenshots holds its own loop for seconds on a
// busy machine, and a capture made meanwhile would hear nothing.
const TONE_FEEDER = `
const { openSync, writeSync, constants } = require('node:fs');
const fd = openSync(process.env.FIFO, constants.O_WRONLY | constants.O_NONBLOCK);
const started = Date.now();
let written = 0;
// The walk gone, however it ended, the tone stops with it.
process.on('disconnect', () => process.exit(0));
setInterval(() => {
  const due = Math.floor(((Date.now() - started) * 48000) / 1000) - written;
  if (due <= 0) return;
  const samples = Buffer.alloc(due * 2);
  for (let i = 0; i < due; i++) samples.writeInt16LE(Math.round(9000 * Math.sin(((written + i) * 2 * Math.PI * 440) / 48000)), i * 2);
  try {
    writeSync(fd, samples);
  } catch {
    // the pipe is full: the source reads on and the tone goes on
  }
  written += due;
}, 20);
`;

function feedMicrophone() {
  const fifo = process.env.VANTELOR_TEST_MIC_FIFO;
  if (!fifo || !existsSync(fifo)) throw new Error('no test microphone: VANTELOR_TEST_MIC_FIFO names no pipe (start the private desktop)');
  const feeder = spawn(process.execPath, ['-e', TONE_FEEDER], { env: { ...process.env, FIFO: fifo }, stdio: ['ignore', 'ignore', 'inherit', 'ipc'] });
  return () => feeder.kill('SIGTERM');
}

async function startShell(home, bus) {
  const port = await freePort();
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    DBUS_SESSION_BUS_ADDRESS: bus ?? '',
    NO_AT_BRIDGE: '1',
    // The walk's desktop is openbox, whatever desktop the walk was started from.
    XDG_CURRENT_DESKTOP: '',
    VANTELOR_SHELL: 'chromium',
    VANTELOR_PLATFORM: 'x11',
    VANTELOR_PORT: String(port),
    VANTELOR_TOKEN: randomBytes(32).toString('hex'),
    VANTELOR_API_BASE: 'http://127.0.0.1:9',
  };
  delete env.VANTELOR_TEST_CONTROL;
  const child = spawn(process.env.VANTELOR_BINARY, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  if (process.env.WALK_CORE_LOG) {
    const file = openSync(process.env.WALK_CORE_LOG, 'a');
    child.stdout.on('data', (d) => writeSync(file, d));
    child.stderr.on('data', (d) => writeSync(file, d));
  }
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  return { child, exited, log: () => log };
}

const profileOf = (home) => join(home, '.local/share/Vantelor/chromium-profile');

// Each step says what failed in its own words, with the time it took.
function stepper(t) {
  return async (name, body) => {
    const started = Date.now();
    try {
      const out = await body();
      t.diagnostic(`${name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
      return out;
    } catch (e) {
      throw new Error(`${name}: ${e.message}`, { cause: e });
    }
  };
}

// Every mapped top-level X window of the given processes, the window manager's
// frames looked through, override-redirect popups and bubbles included: a
// permission prompt would be one of them.
function browserSurfaces(pids) {
  const out = [];
  for (const line of run('xwininfo', ['-root', '-tree']).split('\n')) {
    const m = line.match(/^\s+(0x[0-9a-f]+) /);
    if (!m) continue;
    const pid = Number(run('xprop', ['-id', m[1], '_NET_WM_PID']).match(/= (\d+)/)?.[1] ?? 0);
    if (pids.includes(pid) && /Map State: IsViewable/.test(run('xwininfo', ['-id', m[1]]))) out.push(m[1]);
  }
  return out;
}

// The window of the profile that `pick` chooses among the shown ones.
const windowOf = (profile, what, pick, ms) => until(what, () => pick(shownWindows(profileProcesses(profile))), ms);
const titled = (title, width, height) => (list) => list.find((w) => w.title === title && w.width === width && w.height === height);

const TERMS = 'Terms of Service - Vantelor';

test('the whole road on the real shell, as a user walks it, in English and in Japanese', { timeout: 2400000 }, async (t) => {
  const step = stepper(t);
  const home = mkdtempSync(join(tmpdir(), 'vantelor-walk-'));
  const profile = profileOf(home);
  const exports = join(home, 'Exports');
  mkdirSync(exports);
  const procs = () => profileProcesses(profile);
  execFileSync('xsetroot', ['-solid', `rgb:${SCREEN.map((v) => v.toString(16).padStart(2, '0')).join('/')}`]);
  const portals = mkdtempSync(join(tmpdir(), 'vantelor-walk-portals-'));
  copyFileSync(PORTAL.backend, join(portals, basename(PORTAL.backend)));
  const bus = await startSessionBus({ ...process.env, XDG_DESKTOP_PORTAL_DIR: portals, NO_AT_BRIDGE: '1' });
  const watcher = await startWatcher(bus.address);
  const stopMic = feedMicrophone();
  const core = await startShell(home, bus.address);
  t.after(() => {
    stopMic();
    watcher.stop();
    bus.stop();
    rmSync(portals, { recursive: true, force: true });
    if (core.child.exitCode === null) core.child.kill('SIGKILL');
    for (const pid of procs()) process.kill(pid, 'SIGKILL');
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });
  const failWith = (e) => {
    writeFileSync(join(SHOTS, 'core.log'), core.log());
    throw new Error(`${e.message}\n--- the core's log ---\n${core.log().slice(-6000)}`);
  };

  let main;
  await step('a fresh first launch shows the terms, and Agree opens main', async () => {
    const terms = await windowOf(profile, 'the terms window', titled(TERMS, 540, 620), 60000);
    const { image, found } = await seen(terms, 'terms-en', 'the Agree button', accentButton({ y: terms.height - 100 }));
    click(onScreen(image, found).x, onScreen(image, found).y);
    main = await windowOf(profile, 'the main window', titled('Vantelor', 320, 220));
    await until('the terms window to go', () => !shownWindows(procs()).some((w) => w.title === TERMS));
  }).catch(failWith);

  // Choosing the microphone as a user does, from its own menu: the pages' origin
  // may use it, so no prompt of the browser's comes up over the window.
  await step('the microphone is chosen from its menu without a prompt', async () => {
    await seen(main, 'main-en', 'main painted', (image) => !near(pixel(image, LAYOUT.main.monitor.x, LAYOUT.main.monitor.y), [255, 255, 255], 4));
    const before = browserSurfaces(procs());
    click(main.x + LAYOUT.main.mic.x, main.y + LAYOUT.main.mic.y);
    // The menu opens with "Off" ticked and lit; the microphone is the row below it,
    // once the devices are listed (the menu is placed again then: two looks agree).
    let placed = '';
    // A click the page took before its button listened opens nothing: given again, as a user would.
    let clicked = Date.now();
    const { image, found } = await seen(main, 'main-mic-menu-en', 'the microphone menu listing a device', (im) => {
      const off = blobs(im, isAccent).find((b) => b.width > 200 && b.height >= 18 && b.y + 2 * b.height < im.height);
      if (!off && Date.now() - clicked > 5000) {
        click(main.x + LAYOUT.main.mic.x, main.y + LAYOUT.main.mic.y);
        clicked = Date.now();
      }
      const below = off && blobs(im, (p) => p.every((v) => v < 110), { x: off.x, y: off.y + off.height + 2, width: off.width, height: off.height - 4 });
      const where = off ? JSON.stringify(off) : '';
      const same = where === placed;
      placed = where;
      return same && below?.reduce((n, b) => n + b.size, 0) > 30 ? off : null;
    });
    click(image.x + found.cx, image.y + found.y + found.height * 1.5);
    // Chosen, the toggle shows the device's level: its strip moves with the tone.
    const toggle = { x: 16, y: LAYOUT.main.mic.y - 18, width: 92, height: 36 };
    const first = shoot(main, 'main-mic-en');
    await until('the microphone level to move', () => {
      const now = shoot(main, 'main-mic-en');
      return blobs(now, (p) => p[0] > 200 && p[1] < 120 && p[2] < 130, toggle).some((b) => b.size >= 6) &&
        !now.rgb.equals(first.rgb);
    });
    const prompts = browserSurfaces(procs()).filter((id) => !before.includes(id));
    assert.deepEqual(prompts, [], 'a window of the browser came up over main (a permission prompt)');
  }).catch(failWith);

  const captures = join(home, 'Documents/Vantelor/Recordings');
  const made = [];
  // Each export answers one route's dialog, found by its program's window class.
  const routes = {
    zenity: { window: 'zenity', log: '[SHELL] File dialog through zenity' },
    portal: { window: 'xdg-desktop-portal-gtk', log: '[SHELL] File dialog through the desktop portal' },
  };
  for (const [language, format, route] of [['en', 'mp4', routes.zenity], ['ja', 'gif', routes.portal]]) {
    if (route === routes.portal) bus.offer(PORTAL.services);
    if (language === 'ja') {
      await step('ja: the language is switched in Settings, as a user does', async () => {
        click(main.x + LAYOUT.main.settings.x, main.y + LAYOUT.main.settings.y);
        const settings = await windowOf(profile, 'the settings window', (list) => list.find((w) => w.width === 700 && w.height === 520));
        // Settings opens on its first tab; the language is on the second.
        await seen(settings, 'settings-en', 'the settings tabs drawn', (im) => blobs(im, (p) => p.every((v) => v < 225), { x: 10, y: 30, width: 130, height: 30 }).length > 0);
        clickIn(settings, LAYOUT.settings.tab);
        // The chosen tab is shaded darker than the side bar around it.
        const shade = (im, y) => pixel(im, 20, y)[0];
        await seen(settings, 'settings-general-en', 'the second tab chosen', (im) => shade(im, LAYOUT.settings.tab.y) < shade(im, LAYOUT.settings.tab.y + 40) - 12);
        const before = browserSurfaces(procs()).length;
        clickIn(settings, LAYOUT.settings.language);
        await until('the language list open', () => browserSurfaces(procs()).length > before);
        // From English to Japanese is four places down the list.
        key('Down', 'Down', 'Down', 'Down', 'Return');
        // Every window follows, the tray too: its labels are the sign the change went round.
        const item = await watcher.item;
        await until('the tray relabelled in Japanese', () => trayMenu(bus.address, item).at(-1)?.label === 'Vantelorを終了');
        shoot(settings, 'settings-ja');
        closeByTitleBar(settings);
        main = await windowOf(profile, 'main back after settings', titled('Vantelor', 320, 220));
      }).catch(failWith);
    }

    let pickers;
    await step(`${language}: Monitor shows a picker on each monitor, each showing the screen`, async () => {
      await seen(main, `main-${language}`, 'main painted', (image) => !near(pixel(image, LAYOUT.main.monitor.x, LAYOUT.main.monitor.y), [255, 255, 255], 4));
      click(main.x + LAYOUT.main.monitor.x, main.y + LAYOUT.main.monitor.y);
      pickers = await windowOf(profile, 'a picker on each monitor', (list) => {
        const found = list.filter((w) => w.width === 1920 && w.height === 1080).sort((a, b) => a.x - b.x);
        return found.length === 2 && found[0].x === 0 && found[1].x === 1920 ? found : null;
      });
      // The pointer is on the first monitor: that one is lit, the other dimmed, and
      // both draw the still of their monitor under the layer in its true colours.
      const lit = SCREEN.map((v, i) => Math.round(v * 0.65 + HIGHLIGHT[i] * 0.35));
      const dim = SCREEN.map((v) => Math.round(v * 0.55));
      for (const [i, expect] of [[0, lit], [1, dim]]) {
        await seen(pickers[i], `picker-${i + 1}-${language}`, `picker ${i + 1} to show the screen's colour ${expect} (red and blue in place)`,
          (im) => near(pixel(im, 0, 0), expect, 10) && near(pixel(im, 1399, 699), expect, 10), { region: { x: 250, y: 150, width: 1400, height: 700 } });
      }
    }).catch(failWith);

    let bar, stopAt, captured;
    await step(`${language}: Start on the lit monitor starts the capture and shows the bar`, async () => {
      const { image, found } = await seen(pickers[0], `picker-1-${language}`, 'the Start button on the lit monitor', accentButton(), { region: { x: 660, y: 400, width: 600, height: 300 } });
      click(onScreen(image, found).x, onScreen(image, found).y);
      // The capture's file is made as its first frame is written: the moment it began,
      // looked for beside the bar so the looking does not lengthen the capture.
      captured = captureBegun(captures, made);
      captured.catch(() => {});
      bar = await windowOf(profile, 'the bar', (list) => list.find((w) => w.title === 'Recording' && w.width < 800));
      await until('the pickers to go', () => !shownWindows(procs()).some((w) => w.width === 1920));
      // The bar stays where it opened: its stop button is clicked where it was found.
      const stop = await seen(bar, `bar-${language}`, "the bar's stop button", accentButton({}, 16));
      stopAt = onScreen(stop.image, stop.found);
    }).catch(failWith);

    await step(`${language}: a few seconds of capture, then stop opens the editor`, async () => {
      const { folder, begun } = await captured;
      made.push(folder);
      // The capture's length is the user's to choose: two seconds of it.
      await until('two seconds of capture', () => Date.now() - begun > 2000, 30000);
      click(stopAt.x, stopAt.y);
      t.diagnostic(`${language}: stop clicked ${((Date.now() - begun) / 1000).toFixed(1)} s into the capture`);
    }).catch(failWith);

    await step(`${language}: the editor opens playing, with the capture's sound, before any click in it`, async () => {
      // A stream may open before its sound arrives: each is read again until the
      // tone comes. A half-scale tone reads about 0.04 on a stream's monitor here;
      // silence reads 0.
      let levels = [];
      await until("the microphone's tone in the browser's sound", async () => {
        levels = await Promise.all(browserStreams(procs()).map((s) => streamLevel(s.index).catch(() => 0)));
        return levels.some((l) => l > 0.004);
      }, 120000).catch((e) => {
        throw new Error(`${e.message} (the browser's streams play at RMS ${levels.join(', ') || 'none'})`);
      });
      t.diagnostic(`${language}: the editor plays at RMS ${levels.map((l) => l.toFixed(3)).join(', ')}`);
    }).catch(failWith);

    let editor, exportAt;
    await step(`${language}: the editor's Export Video, clicked at its own centre, opens the export dialog`, async () => {
      editor = await windowOf(profile, 'the editor window', (list) => list.find((w) => w.width >= 1200 && w.title !== 'Recording'), 60000);
      const header = { x: editor.width - 400, y: 0, width: 400, height: 64 };
      const { image, found } = await seen(editor, `editor-${language}`, 'the Export Video button in the header', accentButton(), { region: header, ms: 60000 });
      grab({ x: editor.x, y: editor.y, width: editor.width, height: 64, window: editor }, join(SHOTS, `editor-header-${language}.png`));
      exportAt = onScreen(image, found);
      click(exportAt.x, exportAt.y);
      const after = describe(editor.id);
      assert.ok(!after.maximized, 'the click maximised the editor');
      assert.deepEqual([after.width, after.height], [editor.width, editor.height], 'the editor kept its size');
    }).catch(failWith);

    const out = join(exports, `walk-${language}.${format}`);
    await step(`${language}: ${format.toUpperCase()} → Export asks the desktop's file dialog, answered by typing a path`, async () => {
      // The dialog, centred: its Export button is the accent button low in the window's middle.
      const middle = { x: Math.round(editor.width / 2) - 260, y: 100, width: 520, height: editor.height - 200 };
      await seen(editor, `export-dialog-${language}`, 'the export dialog', accentButton(), { region: middle });
      // The chosen tiles are tinted: the format's (MP4 or GIF, side by side) and the
      // resolution's, whose row starts under the formats' with 720p.
      const chosen = (im) => {
        const [fmt, res] = blobs(im, (p) => near(p, CHOSEN, 4)).filter((b) => b.height > 30 && b.width > 100).sort((a, b) => a.y - b.y);
        return fmt && res ? { fmt, res } : null;
      };
      let { image: shot, found: tiles } = await seen(editor, `export-dialog-tiles-${language}`, 'the chosen tiles', chosen, { region: middle });
      const at = (im, x, y) => click(im.x + x, im.y + y);
      // The rows of tiles all start where the first format tile (MP4) does.
      const left = tiles.fmt.x;
      if (format === 'gif') {
        at(shot, tiles.fmt.x + tiles.fmt.width * 1.5 + 8, tiles.fmt.cy);
        // The dialog grows by a row for GIF and is centred again: two looks must agree.
        let previous = '';
        ({ image: shot, found: tiles } = await seen(editor, `export-dialog-tiles-${language}`, 'GIF chosen', (im) => {
          const c = chosen(im);
          const same = JSON.stringify(c) === previous;
          previous = JSON.stringify(c);
          return same && c && c.fmt.x > tiles.fmt.x + tiles.fmt.width ? c : null;
        }, { region: middle }));
      }
      at(shot, left + tiles.res.width / 2, tiles.res.cy);
      await seen(editor, `export-dialog-tiles-${language}`, 'the first resolution chosen', (im) => {
        const c = chosen(im);
        return c && Math.abs(c.res.x - left) < 4 ? c : null;
      }, { region: middle });
      const { image, found } = await seen(editor, `export-dialog-${format}-${language}`, 'the Export button', (im) => accentButton()(im), { region: middle });
      const logged = core.log().split(route.log).length;
      click(onScreen(image, found).x, onScreen(image, found).y);
      // The portal is started on demand by the bus, then its backend: seconds on a loaded machine.
      const dialog = await until(`the file dialog (${route.window})`, () => run('xdotool', ['search', '--onlyvisible', '--class', `^${route.window}$`]).trim().split('\n').filter(Boolean)[0], 90000);
      await until(`the core to log "${route.log}"`, () => core.log().split(route.log).length > logged, 30000);
      const box = describe(dialog);
      // Drawn once its name field shows the proposed name, selected for typing over.
      // (the field's own focus ring is of the same blue, but a line, not a filled run).
      const selection = (im) => blobs(im, (p) => near(p, SELECTED_TEXT, 30), { x: 70, y: 8, width: im.width - 100, height: 38 }).filter((b) => b.width > 40 && b.height >= 10);
      await seen({ ...box, id: dialog }, `file-dialog-${language}`, 'the file dialog drawn with its name', (im) => selection(im).length > 0);
      execFileSync('xdotool', ['windowactivate', '--sync', dialog]);
      key('ctrl+a');
      type(out);
      await seen({ ...box, id: dialog }, `file-dialog-typed-${language}`, 'the typed path in the name field', (im) => selection(im).length === 0);
      key('Return');
      // The page encodes every frame itself: seconds, longer on a loaded machine.
      await until(`the ${format.toUpperCase()} at ${out}`, () => existsSync(out), 900000);
    }).catch(failWith);

    await step(`${language}: the ${format.toUpperCase()} holds the capture`, async () => {
      const length = Number(ffprobe(join(captures, made.at(-1), 'recording.mp4')).format.duration);
      const probe = ffprobe(out);
      const streams = probe.streams.map((st) => `${st.codec_type}:${st.codec_name}`).sort();
      if (format === 'mp4') {
        assert.deepEqual(streams, ['audio:aac', 'video:h264'], JSON.stringify(probe));
      } else {
        assert.deepEqual(streams, ['video:gif'], JSON.stringify(probe));
      }
      const got = Number(probe.format.duration);
      assert.ok(Math.abs(got - length) < 0.5, `the ${format} lasts ${got} s, the capture ${length} s`);
      shoot(editor, `editor-after-export-${language}`);
    }).catch(failWith);

    await step(`${language}: the editor closes by its title bar, and the library lists the captures`, async () => {
      closeByTitleBar(editor);
      main = await windowOf(profile, 'main back after the editor', titled('Vantelor', 320, 220), 30000);
      await until('the editor to go', () => !shownWindows(procs()).some((w) => w.id === editor.id), 30000);
      click(main.x + LAYOUT.main.library.x, main.y + LAYOUT.main.library.y);
      const library = await windowOf(profile, 'the library window', (list) => list.find((w) => w.width === 1280 && w.height === 800));
      // Each capture's card shows its thumbnail: a still of the screen's colour. The
      // still is taken a tenth into this short capture, and on a busy machine the
      // screen may not have repainted the picker's place by then: the picker's dimmed
      // or hovered layer counts as the capture's picture too.
      const PICKER_LAYERS = [[118, 61, 13], [157, 48, 54]];
      const thumbnails = (im) =>
        blobs(im, (p) => near(p, SCREEN, 24) || PICKER_LAYERS.some((c) => near(p, c, 24))).filter((b) => b.width > 80 && b.height > 40);
      await seen(library, `library-${language}`, `${made.length} thumbnails of the captures`, (im) => thumbnails(im).length === made.length);
      closeByTitleBar(library);
      main = await windowOf(profile, 'main back after the library', titled('Vantelor', 320, 220), 30000);
    }).catch(failWith);
  }

  await step("the tray's Quit, in the chosen language, ends the app and its browser", async () => {
    const item = await watcher.item;
    const menu = trayMenu(bus.address, item);
    const quit = menu.at(-1);
    assert.equal(quit?.label, 'Vantelorを終了', JSON.stringify(menu));
    clickTrayEntry(bus.address, item, quit.id);
    assert.deepEqual(await core.exited, { code: 0, signal: null });
    await until('no process of the profile', () => procs().length === 0, 20000);
  }).catch(failWith);

  await step('without a tray, closing main by its title bar quits', async () => {
    const again = await startShell(home, null);
    main = await windowOf(profile, 'the main window', titled('Vantelor', 320, 220), 60000);
    // The window shows its plain background for a moment before the page: the close
    // button is there once its cross is drawn.
    await seen(main, 'main-ja-no-tray', 'main painted with its close button', (image) =>
      !near(pixel(image, LAYOUT.main.monitor.x, LAYOUT.main.monitor.y), [255, 255, 255], 4) &&
      pixel(image, LAYOUT.main.close.x, LAYOUT.main.close.y).every((v) => v < 128));
    // A click the page took before its button listened is given again, as a user would.
    let ended = null;
    for (let attempt = 1; !ended; attempt += 1) {
      if (attempt > 4) throw new Error(`four clicks on main's close button did not end the app:\n${again.log()}`);
      clickIn(main, LAYOUT.main.close);
      ended = await Promise.race([again.exited, sleep(10000).then(() => null)]);
    }
    assert.deepEqual(ended, { code: 0, signal: null }, again.log());
    await until('no process of the profile', () => procs().length === 0, 20000);
    assert.match(again.log(), /\[TRAY\] No tray on this desktop \(no session bus\): closing the main window quits/);
  });
});

// Closing the terms unanswered declines them, as Disagree does: the app and its
// browser end, rather than running on with no window and no tray.
test('the terms window closed by its frame ends the app', { timeout: 120000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-walk-'));
  const profile = profileOf(home);
  const core = await startShell(home, null);
  t.after(() => {
    if (core.child.exitCode === null) core.child.kill('SIGKILL');
    for (const pid of profileProcesses(profile)) process.kill(pid, 'SIGKILL');
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });
  const terms = await windowOf(profile, 'the terms window', titled(TERMS, 540, 620), 60000);
  // The frame's close button: what the window manager does when it is clicked.
  execFileSync('wmctrl', ['-ic', terms.id]);
  assert.deepEqual(await core.exited, { code: 0, signal: null }, core.log());
  await until('no process of the profile', () => profileProcesses(profile).length === 0, 20000);
  assert.match(core.log(), /Terms window closed without an agreement; quitting/);
  assert.ok(!existsSync(join(home, 'Vantelor/terms-agreed.json')), 'no agreement was stored');
});
