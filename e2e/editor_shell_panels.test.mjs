// The side panel and the history keys in the shell's own editor window, driven
// as a user drives them: presses and releases at on-screen places (xdotool) and
// keys sent to the focused window. A first click on a choice or a disclosure
// does what it shows, with nothing moving under the pointer between the press
// and the release; a tab opens its panel; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y act
// right after a click on a panel's button. Screenshots in English and German.
// scripts/test runs it on its private desktop; by hand: `. scripts/lib/desktop.sh;
// desktop_start`, then `cd e2e && VANTELOR_BINARY=… node --test ./editor_shell_panels.test.mjs`.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { grab } from './desktop_image.mjs';
import { endShellCore, pageOrigin, playState, rectOf, startShellCore, throughTerms, until } from './shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
for (const tool of ['xdotool', 'xmessage', 'import']) {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
  } catch {
    throw new Error(`this test needs ${tool}, which is not installed (scripts/setup installs it)`);
  }
}

const SHOTS = join(dirname(fileURLToPath(import.meta.url)), 'output', 'editor-shell-panels');
rmSync(SHOTS, { recursive: true, force: true });
mkdirSync(SHOTS, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const xdo = (...args) => execFileSync('xdotool', args.map(String));
const key = (name) => xdo('key', '--clearmodifiers', name);
const activeWindowName = () => {
  try {
    return execFileSync('xdotool', ['getactivewindow', 'getwindowname'], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
};

// Another program's window, focused: the next click in the editor is also the
// one that gives its window the focus back.
async function focusElsewhere() {
  const other = spawn('xmessage', ['-name', 'vantelor-other-app', '-title', 'other-app', '-geometry', '+0+0', '-timeout', '60', 'another program'], { stdio: 'ignore' });
  await until('the other program focused', () => activeWindowName() === 'other-app', 30000);
  return other;
}

test('a first click on a panel\'s choice, disclosure or tab does what it shows; undo and redo keys act after it', { timeout: 900000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-panels-'));
  const core = await startShellCore(home);
  t.after(() => {
    writeFileSync(join(SHOTS, 'core.log'), core.log());
    return endShellCore(core, home);
  });
  const { ipc, evaluate } = core;
  await throughTerms(core);

  // A short monitor capture, without sound.
  const options = {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null,
    windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: false,
    include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null,
  };
  const from = core.log().length;
  const started = await ipc('start_recording', { options });
  await until('the first second of frames', () => /Timer: \d+ frames sent in/.test(core.log().slice(from)));
  await sleep(1500);
  const stopped = await ipc('stop_recording', { recordingId: started.recording_id });
  const folder = dirname(stopped.file_path);
  await until('the capture\'s metadata', () => existsSync(join(folder, 'metadata.msgpack')));

  async function openEditor() {
    await ipc('show_editor_window', { recordingId: started.recording_id, videoPath: stopped.file_path, isV2: true, title: 'Editor' });
    const id = started.recording_id.replace(/[^A-Za-z0-9]/g, '-');
    const label = await until('the editor window', async () => (await ipc('test:windows')).find((w) => w.label.startsWith('editor') && w.label.includes(id))?.label);
    await until('the editor\'s preview to be playable', () => evaluate(label, `document.querySelector('[data-testid=editor-preview]')?.getAttribute('role') === 'button'`), 120000);
    await until('playback to start by itself', async () => (await playState(core, label))?.playing, 60000);
    return { label, origin: await pageOrigin(core, label) };
  }
  const attr = (label, selector, name) => evaluate(label, `document.querySelector(${JSON.stringify(selector)})?.getAttribute(${JSON.stringify(name)}) ?? null`);
  const screenAt = (origin, r, at = 0.5) => [Math.round(origin.x + r.x + r.width * at), Math.round(origin.y + r.y + r.height / 2)];
  const shot = async (label, origin, name) => {
    const r = await rectOf(core, label, 'body');
    grab({ x: Math.round(origin.x + r.x), y: Math.round(origin.y + r.y), width: Math.floor(r.width), height: Math.floor(r.height) }, join(SHOTS, `${name}.png`));
  };

  // A press and a release at the element's place, a screenshot after each; what
  // lay under the pointer at the press is still there, the same size, at the release.
  async function pressAndRelease({ label, origin }, selector, name) {
    const before = await until(`${selector} on screen`, () => rectOf(core, label, selector));
    const [x, y] = screenAt(origin, before);
    const other = await focusElsewhere();
    xdo('mousemove', '--sync', x, y);
    xdo('mousedown', 1);
    await sleep(300);
    await shot(label, origin, `${name}-pressed`);
    const pressed = await rectOf(core, label, selector);
    const open = await attr(label, '[data-testid=panel-area]', 'data-open');
    xdo('mouseup', 1);
    other.kill();
    assert.deepEqual(pressed, before, `${name}: the element moved between the press and the release`);
    assert.notEqual(open, '', `${name}: the side panel closed on the press`);
  }

  const { label, origin } = await openEditor();
  const editor = { label, origin };
  assert.equal(await attr(label, '[data-testid=panel-area]', 'data-open'), 'background');
  await shot(label, origin, 'en-opened');

  // The very first click in the window: the background panel's Gradient.
  const gradient = '[data-testid=background-type] [data-value=gradient]';
  const typeBefore = await evaluate(label, `document.querySelector('[data-testid=background-type] [aria-pressed=true]')?.dataset.value ?? null`);
  assert.notEqual(typeBefore, 'gradient');
  await pressAndRelease(editor, gradient, 'gradient');
  await until('Gradient chosen by the first click', async () => (await attr(label, gradient, 'aria-pressed')) === 'true', 30000);
  assert.equal(await attr(label, '[data-testid=panel-area]', 'data-open'), 'background', 'the side panel stays open');
  await until('the gradient swatches', () => rectOf(core, label, '[data-testid=gradient-swatches]'), 30000);
  await shot(label, origin, 'en-gradient');

  // Right after that click on a panel button, the history keys.
  const chosen = () => evaluate(label, `document.querySelector('[data-testid=background-type] [aria-pressed=true]')?.dataset.value ?? null`);
  for (const [keys, want] of [['ctrl+z', typeBefore], ['ctrl+shift+z', 'gradient'], ['ctrl+z', typeBefore], ['ctrl+y', 'gradient']]) {
    key(keys);
    await until(`${keys} to give ${want}`, async () => (await chosen()) === want, 30000);
  }

  // The disclosure opens on its first click.
  const advanced = '[data-testid=toggle_style_advanced]';
  assert.equal(await attr(label, advanced, 'aria-expanded'), 'false');
  await pressAndRelease(editor, advanced, 'advanced');
  await until('Advanced settings open on the first click', async () => (await attr(label, advanced, 'aria-expanded')) === 'true', 30000);
  await until('the advanced sliders', () => rectOf(core, label, '[data-testid=slider-radius]'), 30000);
  await shot(label, origin, 'en-advanced');

  // A tab opens its panel, and the open tab's own click closes it.
  for (const [tab, open] of [['cursor', 'cursor'], ['background', 'background'], ['background', '']]) {
    await pressAndRelease(editor, `[data-testid=tab-${tab}]`, `tab-${tab}`).catch((e) => {
      // The open tab's click closes the panel, at the release: its press leaves it open.
      if (open !== '') throw e;
    });
    await until(`the ${tab} tab to show ${open || 'no panel'}`, async () => (await attr(label, '[data-testid=panel-area]', 'data-open')) === open, 30000);
  }

  // The same screens in German: the page loaded again with the choice stored,
  // as the other windows leave it in the shared profile.
  await evaluate(label, `localStorage.setItem('vantelor-language', 'de'); setTimeout(() => location.reload(), 0); true`);
  await until('the editor\'s preview to be playable again', async () => (await evaluate(label, `document.querySelector('[data-testid=reset]')?.textContent`)) === 'Zurücksetzen'
    && (await evaluate(label, `document.querySelector('[data-testid=editor-preview]')?.getAttribute('role') === 'button'`)), 120000);
  const de = { label, origin: await pageOrigin(core, label) };
  await until('the German header', async () => (await evaluate(de.label, `document.querySelector('[data-testid=reset]')?.textContent`)) === 'Zurücksetzen', 30000);
  if ((await attr(de.label, '[data-testid=panel-area]', 'data-open')) !== 'background') await pressAndRelease(de, '[data-testid=tab-background]', 'de-tab');
  await until('the background panel', async () => (await attr(de.label, '[data-testid=panel-area]', 'data-open')) === 'background', 30000);
  await pressAndRelease(de, advanced, 'de-advanced');
  await until('Erweiterte Einstellungen open', async () => (await attr(de.label, advanced, 'aria-expanded')) === 'true', 30000);
  await shot(de.label, de.origin, 'de-advanced');
});
