// The real shell on the private desktop: the core starts its own Chromium, and the
// walk checks what a user sees (the window manager's list, each window's title,
// size and visibility, a screenshot of each) and what is left running afterwards.
import { spawn, execFileSync } from 'node:child_process';
import { lstatSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { profileProcesses, startShellCore } from './harness.mjs';

// The real shell puts windows on a screen: without one the file fails, naming it.
if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const SHOTS = process.env.VANTELOR_SHOT_DIR ?? mkdtempSync(join(tmpdir(), 'vantelor-shell-shots-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 45000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await sleep(200);
  }
  throw new Error(`timed out waiting for ${what}`);
}

function run(cmd, args) {
  try {
    return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return '';
  }
}

// The top-level windows of the given processes, as the window manager lists them.
function windowsOf(pids) {
  const out = [];
  for (const line of run('wmctrl', ['-lpG']).split('\n')) {
    const m = line.match(/^(0x[0-9a-f]+)\s+-?\d+\s+(\d+)\s+(-?\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s+\S+\s?(.*)$/);
    if (m && pids.includes(Number(m[2]))) out.push({ id: m[1], title: m[7] });
  }
  return out;
}

// Size of the client area and whether it is shown (mapped and not iconified).
function describe(id) {
  const info = run('xwininfo', ['-id', id]);
  const state = run('xprop', ['-id', id, '_NET_WM_STATE']);
  return {
    width: Number(info.match(/Width: (\d+)/)?.[1] ?? 0),
    height: Number(info.match(/Height: (\d+)/)?.[1] ?? 0),
    visible: /Map State: IsViewable/.test(info) && !/_NET_WM_STATE_HIDDEN/.test(state),
    maximized: /_NET_WM_STATE_MAXIMIZED/.test(state),
  };
}

// A screenshot of the window; the check reads only the image's size from its header.
function screenshot(id, step) {
  const file = join(SHOTS, `${step}.png`);
  // A window the manager is still mapping or framing cannot be read yet: try again
  // for a while before the step fails.
  for (let attempt = 1; ; attempt += 1) {
    try {
      execFileSync('import', ['-window', id, file], { stdio: 'ignore' });
      break;
    } catch (e) {
      if (attempt === 25) throw e;
      execFileSync('sleep', ['0.2']);
    }
  }
  const png = readFileSync(file);
  assert.equal(png.toString('latin1', 1, 4), 'PNG', `${step}: a PNG`);
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

// A command's answer must be a success; a failure shows the core's text.
async function answeredOk(response) {
  const answer = await response;
  assert.equal(answer.status, 200, await answer.text());
}

// The one window titled `title` among the profile's, once it has the expected state.
async function windowTitled(profile, title, expect, step) {
  return until(`${step}: "${title}" ${JSON.stringify(expect)}`, () => {
    const w = windowsOf(profileProcesses(profile)).find((x) => x.title === title);
    if (!w) return null;
    const d = describe(w.id);
    if (d.width !== expect.width || d.height !== expect.height || d.visible !== expect.visible) return null;
    return { ...w, ...d };
  });
}

function checkShot(window, step) {
  const shot = screenshot(window.id, step);
  assert.deepEqual(shot, { width: window.width, height: window.height }, `${step}: screenshot size`);
}

// Chromium's profile lock is a link to "host-pid", which need not resolve.
function holds(profile) {
  try {
    return lstatSync(join(profile, 'SingletonLock')).isSymbolicLink();
  } catch {
    return false;
  }
}

const profileOf = (home) => join(home, '.local/share/Vantelor/chromium-profile');
const TERMS = 'Terms of Service - Vantelor';

test('the first launch, the terms hand-over and the window walk on the real shell', { timeout: 240000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-'));
  const profile = profileOf(home);
  const core = await startShellCore(home);
  let most = 0;
  const count = () => {
    most = Math.max(most, profileProcesses(profile).length);
  };
  const timer = setInterval(count, 250);
  t.after(() => {
    clearInterval(timer);
    if (core.child.exitCode === null) core.child.kill('SIGKILL');
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  // A fresh first launch shows the terms window alone.
  const terms = await windowTitled(profile, TERMS, { width: 540, height: 620, visible: true }, 'terms');
  checkShot(terms, '1-terms');
  assert.deepEqual(windowsOf(profileProcesses(profile)).map((w) => w.title), [TERMS]);

  // Agree, as the terms page does it.
  await answeredOk(core.invoke('save_terms_agreement', {}, 'terms'));
  await answeredOk(core.invoke('open_main_window_from_terms', {}, 'terms'));
  const main = await windowTitled(profile, 'Vantelor', { width: 320, height: 220, visible: true }, 'main');
  await until('the terms window to go', () => windowsOf(profileProcesses(profile)).length === 1);
  checkShot(main, '2-main');

  // The library and settings windows replace main, and main comes back when they close.
  await answeredOk(core.invoke('show_library_window', { title: 'Library' }));
  const library = await windowTitled(profile, 'Library', { width: 1280, height: 800, visible: true }, 'library');
  await until('main hidden behind the library', () => !describe(main.id).visible);
  checkShot(library, '3-library');
  run('wmctrl', ['-ic', library.id]);  // the window manager's close, as the frame's button
  const back = await windowTitled(profile, 'Vantelor', { width: 320, height: 220, visible: true }, 'main again');
  checkShot(back, '4-main-after-library');
  await until('the library to go', () => !windowsOf(profileProcesses(profile)).some((w) => w.title === 'Library'));

  await answeredOk(core.invoke('show_settings_window', { title: 'Settings' }));
  const settings = await windowTitled(profile, 'Settings', { width: 700, height: 520, visible: true }, 'settings');
  await until('main hidden behind settings', () => !describe(back.id).visible);
  checkShot(settings, '5-settings');
  await answeredOk(core.invoke('close_window', { label: 'settings' }, 'settings'));
  checkShot(await windowTitled(profile, 'Vantelor', { width: 320, height: 220, visible: true }, 'main'), '6-main');
  await until('settings to go', () => windowsOf(profileProcesses(profile)).length === 1);

  // A second start of the program, as from the desktop's menu, hands over and
  // brings main forward.
  core.launchAgain();
  await until('the second launch handed over', () => core.log().includes('[SingleInstance] Focused main window'));

  // This desktop has no tray (no session bus): hidden, main could never be reached
  // again, so the window manager's close of main quits, with the reason logged once,
  // and the browser goes with the core.
  run('wmctrl', ['-ic', back.id]);
  const end = await core.exited;
  assert.deepEqual(end, { code: 0, signal: null }, core.log());
  await until('no process of the profile', () => profileProcesses(profile).length === 0, 60000);
  const noTray = '[TRAY] No tray on this desktop (no session bus): closing the main window quits';
  assert.equal(core.log().split(noTray).length - 1, 1, core.log());
  assert.ok(!core.log().includes('Main window hidden'), core.log());

  const log = core.log();
  assert.ok(!log.includes('ended unexpectedly'), log);
  assert.ok(!log.includes('not starting it again'), log);
  // One reveal for the one page load of main.
  assert.equal(log.split('[MAIN_WINDOW] show_main_window called').length - 1, 1, log);
  assert.ok(most > 0 && most <= 24, `the profile's processes stayed bounded (at most ${most})`);
});

// A browser an earlier run left holding the profile would take every window of the
// next run; the core ends it first. Then a SIGTERM, or a kill -9, of the core
// takes its browser along.
for (const [how, signal, limit] of [
  ['SIGTERM', 'SIGTERM', 15000],
  ['kill -9', 'SIGKILL', 10000],
]) {
  test(`a browser left by an earlier run is ended, and a ${how} of the core leaves none`, { timeout: 150000 }, async (t) => {
    const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-'));
    const profile = profileOf(home);
    const stray = spawn('/usr/bin/chromium', [
      `--user-data-dir=${profile}`, '--no-sandbox', '--test-type', '--no-first-run', '--no-startup-window',
      '--keep-alive-for-test', '--disable-background-networking', '--use-angle=swiftshader',
    ], { detached: true, stdio: 'ignore' });
    t.after(() => {
      for (const pid of profileProcesses(profile)) process.kill(pid, 'SIGKILL');
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    });
    await until('the stray browser to hold the profile', () => holds(profile), 60000);
    const core = await startShellCore(home);
    await windowTitled(profile, TERMS, { width: 540, height: 620, visible: true }, how);
    assert.ok(!profileProcesses(profile).includes(stray.pid), 'the stray browser was ended');
    assert.match(core.log(), /Ended \d+ browser processes left holding the profile/);
    core.child.kill(signal);
    await core.exited;
    await until(`no process of the profile after ${how}`, () => profileProcesses(profile).length === 0, limit);
  });
}

// How the browser draws is its own answer, asked once per run: a setting can take
// the software path at once, and a browser that cannot start free to use the GPU
// (a stand-in that ends unless it is given the software path: no driver here
// fails that way) is started on the software path rather than not at all.
test('the setting and a browser that fails on the GPU both end on the software path', { timeout: 180000 }, async (t) => {
  const stand_in = join(mkdtempSync(join(tmpdir(), 'vantelor-gpu-')), 'chromium');
  writeFileSync(stand_in, '#!/bin/sh\ncase " $* " in *" --use-angle=swiftshader "*) exec /usr/bin/chromium "$@";; esac\nexit 1\n', { mode: 0o755 });
  for (const [what, env, said] of [
    ['VANTELOR_GPU=software', { VANTELOR_GPU: 'software' }, null],
    ['a browser that fails on the GPU', { VANTELOR_CHROMIUM: stand_in }, /did not start free to use the GPU; starting it on the software path/],
  ]) {
    const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-'));
    const profile = profileOf(home);
    const core = await startShellCore(home, env);
    t.after(() => {
      if (core.child.exitCode === null) core.child.kill('SIGKILL');
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    });
    await windowTitled(profile, TERMS, { width: 540, height: 620, visible: true }, what);
    // Nothing was asked of a browser the setting put on the software path.
    assert.equal(/The browser draws on/.test(core.log()), false, `${what}: ${core.log()}`);
    if (said) assert.match(core.log(), said, what);
    core.child.kill('SIGTERM');
    await core.exited;
  }
  rmSync(dirname(stand_in), { recursive: true, force: true });
});

// Every title the profile's windows show, polled from the moment each appears.
// The browser itself names a window by its address for an instant before the
// shell renames it; `lasting` holds each title that stayed for two polls or more,
// which is what a user or a task bar could see.
const ADDRESS_TITLE = /^(127\.0\.0\.1|localhost)([:_/]|$)|^[a-z-]+:/;
function watchTitles(profile) {
  const seen = new Set();
  const lasting = new Set();
  const last = new Map();
  let pids = [];
  const refresh = setInterval(() => (pids = profileProcesses(profile)), 300);
  const poll = setInterval(() => {
    for (const w of windowsOf(pids)) {
      if (seen.has(w.title) && last.get(w.id) === w.title) lasting.add(w.title);
      seen.add(w.title);
      last.set(w.id, w.title);
    }
  }, 15);
  return {
    seen: () => [...seen],
    lasting: () => [...lasting],
    stop: () => {
      clearInterval(refresh);
      clearInterval(poll);
    },
  };
}

// Where a window's client area is on the screen.
function origin(id) {
  const info = run('xwininfo', ['-id', id]);
  return { x: Number(info.match(/Absolute upper-left X:\s+(-?\d+)/)[1]), y: Number(info.match(/Absolute upper-left Y:\s+(-?\d+)/)[1]) };
}

function click(x, y) {
  execFileSync('xdotool', ['mousemove', String(Math.round(x)), String(Math.round(y)), 'click', '1']);
}

// The window's origin once the window manager has stopped placing it: two reads
// a moment apart agree.
async function settledOrigin(id) {
  let previous = origin(id);
  for (let i = 0; i < 50; i += 1) {
    await sleep(100);
    const now = origin(id);
    if (now.x === previous.x && now.y === previous.y) return now;
    previous = now;
  }
  return previous;
}

// The top-level window under the pointer, as a hex id, for a failure's message.
function windowUnderPointer() {
  const id = run('xdotool', ['getmouselocation', '--shell']).match(/WINDOW=(\d+)/)?.[1];
  return id ? `0x${Number(id).toString(16)}` : 'none';
}

// Clicks the element at its centre on the screen, as a user does, until `effect`
// holds. Each try reads the window's place and the element's centre anew, so a
// window the manager moved after mapping, or a control that was still disabled,
// only costs a try; a failure names what was under the pointer.
async function clickUntil({ windowId, find, effect, what, tries = 4 }) {
  let last = null;
  for (let attempt = 1; attempt <= tries; attempt += 1) {
    const target = await until(`${what}: the control`, find);
    const at = await settledOrigin(windowId);
    click(at.x + target.x, at.y + target.y);
    last = { target, at, under: windowUnderPointer() };
    try {
      await until(what, effect, 15000);
      return;
    } catch {
      // given again below
    }
  }
  throw new Error(`timed out waiting for ${what} after ${tries} clicks (last: ${JSON.stringify(last)}, window ${windowId})`);
}

test('windows open titled, the pages use the microphone unasked, and every header control is clear of the title bar', { timeout: 300000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-'));
  const profile = profileOf(home);
  const titles = watchTitles(profile);
  const core = await startShellCore(home, { VANTELOR_TEST_CONTROL: '1' });
  t.after(() => {
    titles.stop();
    if (core.child.exitCode === null) core.child.kill('SIGKILL');
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });
  const answer = async (name, body = {}, label = 'main') => {
    const res = await core.invoke(name, body, label);
    const text = await res.text();
    assert.equal(res.status, 200, `${name}: ${text}`);
    return text ? JSON.parse(text) : null;
  };
  const evaluate = (label, expression) => answer('test:evaluate', { label, expression });
  // While a page is still loading its renderer may not answer in time: a wait asks again.
  const probe = (label, expression) => evaluate(label, expression).catch(() => null);
  // The element's centre in the page, and whether the page hands a click there to it.
  // Measured once the title bar's buttons are in place, as the user meets the page.
  const centre = (label, selector, bar = 3) =>
    probe(label, `(() => {
      const el = document.querySelector(${JSON.stringify(selector)});
      if (!el || el.disabled || document.querySelectorAll('.wimbrel-tb-btn').length !== ${bar}) return null;
      const r = el.getBoundingClientRect();
      const x = r.left + r.width / 2, y = r.top + r.height / 2;
      const hit = document.elementFromPoint(x, y);
      return { x, y, reachable: !!hit && el.contains(hit), hit: hit ? (hit.id || hit.className || hit.tagName) : null };
    })()`);
  const shotOf = (window, step) => checkShot({ ...window, ...describe(window.id) }, step);

  await windowTitled(profile, TERMS, { width: 540, height: 620, visible: true }, 'terms');
  await answer('save_terms_agreement', {}, 'terms');
  await answer('open_main_window_from_terms', {}, 'terms');
  const main = await windowTitled(profile, 'Vantelor', { width: 320, height: 220, visible: true }, 'main');

  // The pages' own origin may use the microphone and camera without a prompt.
  assert.deepEqual(
    await evaluate('main', `Promise.all(['microphone', 'camera'].map((name) => navigator.permissions.query({ name }).then((p) => p.state)))`),
    ['granted', 'granted'],
  );

  // This desktop has no GPU the browser will use: asked once, the browser said so,
  // and it was started again on the software path. There it composites and draws
  // 2D canvases in memory: through SwiftShader every read of a canvas (each frame
  // an export hands its encoder) queued behind the GPU process's one thread.
  // WebGL stays, for the motion blur's pass.
  assert.match(core.log(), /\[SHELL\] The browser draws on software/);
  const gpu = await answer('test:gpu_features');
  assert.match(gpu.gpu_compositing, /software/, JSON.stringify(gpu));
  assert.match(gpu['2d_canvas'], /software/, JSON.stringify(gpu));
  assert.match(gpu.webgl, /^enabled/, JSON.stringify(gpu));
  assert.equal(await evaluate('main', `!!document.createElement('canvas').getContext('webgl2')`), true);

  // Choosing the microphone as a user does: its menu fits the window, and the level
  // meter runs at once (a prompt would hold it back).
  const at = await settledOrigin(main.id);
  const toggle = await until('the microphone toggle', () => centre('main', '[data-testid=mic-toggle]', 3));
  assert.ok(toggle.reachable, `the microphone toggle is under ${toggle.hit}`);
  click(at.x + toggle.x, at.y + toggle.y);
  let clickedAt = Date.now();
  // Read until two reads agree: the menu is placed again when the device list arrives.
  // On a loaded machine a click can come before the page takes input, and is lost:
  // with no menu after 5 s it is clicked again, as a user clicks again.
  let previous = '';
  const items = await until('the microphones listed, the menu placed', async () => {
    if (Date.now() - clickedAt > 5000 && !(await probe('main', `!!document.querySelector('[data-testid=mic-menu]')`))) {
      click(at.x + toggle.x, at.y + toggle.y);
      clickedAt = Date.now();
      return null;
    }
    const list = await probe('main', `[...document.querySelectorAll('[data-testid=mic-menu] [role=menuitemcheckbox]')].map((el) => {
      const r = el.getBoundingClientRect();
      return { text: el.textContent, top: r.top, bottom: r.bottom, x: r.left + r.width / 2, y: r.top + r.height / 2, hit: el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)) };
    })`);
    const same = JSON.stringify(list) === previous;
    previous = JSON.stringify(list);
    return same && list?.length > 1 && list.some((i) => i.text.startsWith('PipeMic')) ? list : null;
  });
  for (const item of items) {
    assert.ok(item.top >= 0 && item.bottom <= 220 && item.hit, `"${item.text}" is inside the window and reachable: ${JSON.stringify(item)}`);
  }
  shotOf(main, '10-main-mic-menu');
  const pipe = items.find((i) => i.text.startsWith('PipeMic'));
  click(at.x + pipe.x, at.y + pipe.y);
  await until('the microphone level meter running', async () =>
    JSON.parse((await probe('main', `document.querySelector('[data-testid=preview-state]').textContent`)) ?? '{}').mic);

  // A capture to edit, made by the real recorder.
  const started = await answer('start_recording', { options: {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null,
    windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: false,
    include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null } });
  await framesWritten(core, join(home, 'Documents/Vantelor/Recordings', started.recording_id));
  await answer('stop_recording', { recordingId: started.recording_id });
  const recordings = await until('the capture listed', async () => {
    const list = await answer('list_recordings');
    return list.find((r) => r.id === started.recording_id && r.file_path) ? list : null;
  });
  const capture = recordings.find((r) => r.id === started.recording_id);

  for (const language of ['en', 'ja']) {
    // The library's refresh button and the editor's export button, at their own centres.
    await answer('show_library_window', { title: 'Library' });
    const library = await until('the library window', () =>
      windowsOf(profileProcesses(profile)).find((w) => describe(w.id).visible && w.title !== 'Vantelor'));
    if (language === 'ja') {
      await evaluate('library', `localStorage.setItem('vantelor-language', 'ja'); location.reload(); true`);
      // The old page answers until the reload has replaced it: the button is read
      // from, and clicked on, the page that speaks Japanese.
      await until('the library in Japanese', () =>
        probe('library', `document.documentElement.lang === 'ja' && !!document.querySelector('.recordings-header-btn')`));
    }
    const refresh = await until('the refresh button', () => centre('library', '.recordings-header-btn'));
    assert.ok(refresh.reachable, `${language}: the refresh button is under ${refresh.hit}`);
    const lists = () => core.log().split('Listing recordings from').length;
    const before = lists();
    await clickUntil({
      windowId: library.id,
      find: () => centre('library', '.recordings-header-btn'),
      effect: () => lists() > before,
      what: `${language}: the refresh click reaching the library`,
    });
    assert.ok(!describe(library.id).maximized, 'the click did not maximise the window');
    shotOf(library, `11-library-${language}`);
    await answer('close_window', { label: 'library' }, 'library');
    await until('the library to go', () => !windowsOf(profileProcesses(profile)).some((w) => w.id === library.id), 60000);

    await answer('show_editor_window', { recordingId: capture.id, videoPath: capture.file_path, isV2: true, title: 'Editor' });
    const label = 'editor-' + capture.id.replace(/[^A-Za-z0-9]/g, '-');
    const editor = await until('the editor window', () =>
      windowsOf(profileProcesses(profile)).find((w) => describe(w.id).visible && describe(w.id).width === 1600));
    const exportButton = await until('the Export Video button', () => centre(label, '[data-testid=export]'));
    assert.ok(exportButton.reachable, `${language}: Export Video is under ${exportButton.hit}`);
    const size = describe(editor.id);
    await clickUntil({
      windowId: editor.id,
      find: () => centre(label, '[data-testid=export]'),
      effect: () => probe(label, `!!document.querySelector('[role=dialog]')`),
      what: `${language}: the export dialog`,
    });
    const after = describe(editor.id);
    assert.ok(!after.maximized, 'the click did not maximise the editor');
    assert.deepEqual([after.width, after.height], [size.width, size.height], 'the editor kept its size');
    shotOf(editor, `12-editor-export-${language}`);
    execFileSync('xdotool', ['key', 'Escape']);
    await until(`${language}: the export dialog closed`, async () => (await probe(label, `!document.querySelector('[role=dialog]')`)) === true);
    shotOf(editor, `13-editor-${language}`);
    await answer('close_window', { label }, label);
    await until('the editor to go', () => !windowsOf(profileProcesses(profile)).some((w) => w.id === editor.id), 60000);
  }

  core.invoke('exit_app').catch(() => {});
  await core.exited;
  titles.stop();
  const shown = titles.seen();
  assert.ok(shown.length > 0, 'titles were seen');
  // The token is in no address any more, so no title can show it even for an instant.
  assert.ok(!shown.some((title) => title.includes(core.token)), 'a title showed the session token');
  const addresses = titles.lasting().filter((title) => ADDRESS_TITLE.test(title));
  assert.deepEqual(addresses, [], `titles that showed an address: ${shown.join(' | ')}`);
});

// The recorder has frames and its encoder has written some of them.
async function framesWritten(core, folder) {
  await until('the first frame', () => core.log().includes('[CAPTURE] Frame arrived'), 60000);
  await until('encoded frames in the capture folder', () => {
    try {
      return readdirSync(folder).some((f) => f.endsWith('.mp4') && statSync(join(folder, f)).size > 2048);
    } catch {
      return false;
    }
  }, 60000);
}
