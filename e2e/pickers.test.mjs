// The road from a picker to the editor against the real core (synthetic capture,
// headless shell): the area selector's windows and page, the hand-over to the
// recording bar, a capture with the fake camera stopped into an editor window,
// and the bar's error screens.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import { requireFrontEnd, startCore } from './harness.mjs';

// A runtime folder of its own, so no other core on the machine takes our launches.
const runtime = mkdtempSync(join(tmpdir(), 'vantelor-pickers-run-'));
process.env.XDG_RUNTIME_DIR = runtime;

await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;

const ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream',
];

async function ipc(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${name}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const body = await res.json();
  if (res.status !== 200) throw new Error(`${name}: ${JSON.stringify(body)}`);
  return body;
}

async function windows(core) {
  return ipc(core, 'test:windows');
}

// The ceiling only bounds a hang: a loaded machine may take many seconds to start a capture.
async function waitFor(check, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out: ${check}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A window's page loaded as the shell loads it: the full address it was built with.
async function openPage(browser, address, { locale = 'en-US', viewport } = {}) {
  const context = await browser.newContext({ locale, viewport: viewport ?? { width: 1280, height: 720 } });
  const page = await context.newPage();
  const calls = commandCalls(page);
  await page.goto(address);
  return { context, page, calls };
}

// The page address the core chose, without its origin, label and token.
function relativeAddress(core, url) {
  return url.slice(core.origin.length).replace(/&label=[^&]*&vantelor_token=[0-9a-f]+$/, '');
}

// The page's request reaches this process a moment after the core acts on it, so a
// window the call opened can show before the call is on the list.
function seenCall(calls, name) {
  return waitFor(async () => calls.find((c) => c.name === name));
}

function commandCalls(page) {
  const calls = [];
  page.on('request', (req) => {
    const m = /\/ipc\/([^?]+)$/.exec(new URL(req.url()).pathname);
    if (!m) return;
    let args = {};
    try {
      args = JSON.parse(req.postData() ?? '{}');
    } catch {}
    calls.push({ name: decodeURIComponent(m[1]), args, headers: req.headers() });
  });
  return calls;
}

describe('pickers and the recording bar', () => {
  let core;
  let browser;

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ARGS });
  });
  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(runtime, { recursive: true, force: true });
  });

  test('area selector: one overlay per monitor, a drag, and the hand-over to a bar on that monitor', async () => {
    await ipc(core, 'open_area_selector', { micDevice: 'Mic (USB)', cameraDevice: null, systemAudioEnabled: false });
    const picker = (await windows(core)).find((w) => w.label === 'area-selector-0');
    assert.ok(picker, 'an area selector on the only monitor');
    assert.equal(
      relativeAddress(core, picker.url),
      '/index.html?areaSelector=true&display=0&micDevice=Mic%20%28USB%29',
    );
    assert.deepEqual(
      [picker.x, picker.y, picker.width, picker.height, picker.visible, picker.overlay, picker.skip_taskbar],
      [0, 0, 1920, 1080, true, true, true],
    );

    const { page, context, calls } = await openPage(browser, picker.url);
    await page.getByText('Drag to select the area to record').waitFor();
    await page.mouse.move(100, 50);
    await page.mouse.down();
    await page.mouse.move(250, 150);
    await page.mouse.move(400, 250);
    await page.mouse.up();
    const card = page.getByTestId('area-confirm');
    await card.waitFor();
    assert.match(await card.innerText(), /300 × 200/);
    if (shots) await page.screenshot({ path: join(shots, 'area-selector-en.png') });
    await card.getByRole('button', { name: 'Start Recording' }).click();

    const bar = await waitFor(async () => (await windows(core)).find((w) => w.label === 'recording-control'));
    const handOver = await seenCall(calls, 'open_recording_control');
    assert.deepEqual(handOver.args.captureArea, { x: 100, y: 50, width: 300, height: 200 });
    assert.equal(handOver.args.micDevice, 'Mic (USB)');
    assert.deepEqual([bar.width, bar.height, bar.x, bar.y], [200, 108, 1920 - 240, 1080 - 168]);
    assert.equal(bar.capture_excluded, true);
    assert.equal(bar.skip_taskbar, false);
    assert.match(bar.url, /captureMode=area&captureArea=%7B%22x%22%3A100%2C/);
    await waitFor(async () => !(await windows(core)).some((w) => w.label.startsWith('area-selector-')));
    await context.close();
  });

  test('a capture with the fake camera stops into an editor window with the webcam in slices', async () => {
    await ipc(core, 'open_recording_control', {
      captureMode: 'monitor',
      targetMonitor: 0,
      cameraDevice: 'no-such-camera',
      micDevice: 'default',
      systemAudioEnabled: true,
    });
    const bar = (await windows(core)).find((w) => w.label === 'recording-control');
    assert.deepEqual([bar.width, bar.height], [200, 292]);
    const { page, context, calls } = await openPage(browser, bar.url, { viewport: { width: 200, height: 292 } });
    await page.getByTestId('bar-timer').waitFor();
    await page.waitForFunction(() => document.querySelector('[data-testid=bar-timer]')?.textContent === '00:02', null, {
      timeout: 60000,
    });
    // The meters draw the core's levels; a canvas with nothing drawn reads all zero.
    // Waited for: on a loaded machine the first levels can arrive after the timer's second tick.
    await page.waitForFunction(() => {
      const c = document.querySelector('.meter-mic canvas');
      const d = c?.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      return !!d && d.some((v) => v !== 0);
    }, null, { timeout: 60000 });
    if (shots) await page.screenshot({ path: join(shots, 'bar-recording-en.png') });
    const start = (await seenCall(calls, 'start_recording')).args.options;
    assert.equal(start.include_microphone, true);
    assert.equal(start.include_system_audio, true);
    assert.equal(start.camera, null);

    await page.getByTitle('Stop').click();
    await waitFor(async () => (await windows(core)).some((w) => w.label.startsWith('editor-')));
    const editor = await seenCall(calls, 'show_editor_window');
    assert.equal(editor.args.isV2, true);
    const slices = calls.filter((c) => c.name === 'append_webcam_chunk');
    assert.ok(slices.length >= 1);
    assert.equal(slices[0].headers['x-chunk-offset'], '0');
    assert.equal(decodeURIComponent(slices[0].headers['x-recording-id']), editor.args.recordingId);
    const save = await seenCall(calls, 'save_webcam_blob');
    assert.match(save.args.mimeType, /^video\/mp4;codecs=avc1/);
    const webcam = join(dirname(editor.args.videoPath), 'webcam.mp4');
    assert.ok(existsSync(webcam) && statSync(webcam).size > 0, 'webcam.mp4 in the capture folder');
    await waitFor(async () => !(await windows(core)).some((w) => w.label === 'recording-control'));
    await context.close();
  });

  test('a window that is gone shows the fixed text, then the bar closes and main returns', async () => {
    await ipc(core, 'open_recording_control', { captureMode: 'windows_window', targetWindowHwnd: 4242, targetWindowTitle: 'Gone' });
    const bar = (await windows(core)).find((w) => w.label === 'recording-control');
    const { page, context } = await openPage(browser, bar.url, { viewport: { width: 200, height: 48 } });
    const error = page.getByTestId('bar-error');
    await error.waitFor();
    assert.match(await error.innerText(), /The selected window is no longer available/);
    // The error screen asks for room.
    await waitFor(async () => (await windows(core)).find((w) => w.label === 'recording-control')?.height === 260);
    await waitFor(async () => !(await windows(core)).some((w) => w.label === 'recording-control'));
    await context.close();
  });

  test('a failed start shows its own text on the error screen, in German too', async () => {
    await ipc(core, 'open_recording_control', { captureMode: 'area', captureArea: { x: 0, y: 0, width: 1, height: 1 } });
    const bar = (await windows(core)).find((w) => w.label === 'recording-control');
    for (const locale of ['en-US', 'de-DE']) {
      const { page, context } = await openPage(browser, bar.url, {
        locale,
        viewport: { width: 200, height: 260 },
      });
      const error = page.getByTestId('bar-error');
      await error.waitFor();
      const text = await error.innerText();
      assert.match(text, locale === 'en-US' ? /^Error: / : /^Fehler: /);
      assert.doesNotMatch(text, /no longer available/);
      if (shots) await page.screenshot({ path: join(shots, `bar-error-${locale}.png`) });
      await context.close();
    }
  });

  test('a stop that fails on a marked folder offers Delete, which deletes once however often it is pressed', async () => {
    await ipc(core, 'open_recording_control', { captureMode: 'monitor', targetMonitor: 0 });
    const bar = (await windows(core)).find((w) => w.label === 'recording-control');
    const context = await browser.newContext({ viewport: { width: 200, height: 48 } });
    const page = await context.newPage();
    const calls = commandCalls(page);
    // The real stop runs; the page is told it failed and the folder carries the
    // marker, as after a finalize failure (which the synthetic capture cannot cause).
    let folder;
    await page.route('**/ipc/stop_recording', async (route) => {
      const reply = await (await route.fetch()).json();
      folder = dirname(reply.file_path);
      writeFileSync(join(folder, 'error.json'), '{"message":"x","failed_at":"2026-01-01T00:00:00+00:00","phase":"finalize"}');
      await route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify('Finalize failed') });
    });
    await page.goto(bar.url);
    await page.waitForFunction(() => document.querySelector('[data-testid=bar-timer]')?.textContent === '00:01', null, {
      timeout: 60000,
    });
    await page.getByTitle('Stop').click();
    const error = page.getByTestId('bar-error');
    await error.waitFor();
    assert.match(await error.innerText(), /Failed to stop recording: Finalize failed/);
    assert.match(await error.innerText(), /The recording folder was kept/);
    await page.setViewportSize({ width: 200, height: 260 });
    if (shots) await page.screenshot({ path: join(shots, 'bar-stop-failed-en.png') });
    await page.getByRole('button', { name: 'Delete recording' }).click();
    await page.getByRole('button', { name: 'Cancel' }).click();
    assert.ok(existsSync(folder), 'Cancel deletes nothing');
    await page.getByRole('button', { name: 'Delete recording' }).click();
    const confirm = page.getByRole('button', { name: 'Delete', exact: true });
    await confirm.evaluate((b) => {
      b.click();
      b.click();
    });
    await waitFor(async () => !existsSync(folder));
    await seenCall(calls, 'delete_recording');
    await waitFor(async () => !(await windows(core)).some((w) => w.label === 'recording-control'));
    assert.equal(calls.filter((c) => c.name === 'delete_recording').length, 1);
    await context.close();
  });

  test('an encoder that dies mid-capture takes the bar from its timer to the failure, with Delete offered', async () => {
    await ipc(core, 'open_recording_control', { captureMode: 'monitor', targetMonitor: 0 });
    const bar = (await windows(core)).find((w) => w.label === 'recording-control');
    const context = await browser.newContext({ viewport: { width: 200, height: 48 } });
    const page = await context.newPage();
    await page.goto(bar.url);
    await page.waitForFunction(() => document.querySelector('[data-testid=bar-timer]')?.textContent === '00:01', null, {
      timeout: 60000,
    });
    // The core's own FFmpeg child, the one writing into this core's recordings.
    const encoder = readdirSync('/proc').find((pid) => {
      if (!/^[0-9]+$/.test(pid)) return false;
      try {
        const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        return cmdline.includes('ffmpeg') && cmdline.includes(core.home) && cmdline.includes('recording.mp4');
      } catch {
        return false;
      }
    });
    assert.ok(encoder, 'the capture has an FFmpeg child');
    process.kill(Number(encoder), 'SIGKILL');
    const error = page.getByTestId('bar-error');
    await error.waitFor({ timeout: 60000 });
    assert.match(await error.innerText(), /Failed to stop recording: Failed to finalize encoding: FFmpeg exited with signal: 9/);
    assert.match(await error.innerText(), /The recording folder was kept/);
    assert.equal(await page.getByRole('button', { name: 'Delete recording' }).count(), 1);
    assert.equal(await page.getByTestId('bar-timer').count(), 0);
    await page.getByRole('button', { name: 'Close' }).click();
    await waitFor(async () => !(await windows(core)).some((w) => w.label === 'recording-control'));
    await context.close();
  });

  test('monitor picker: the card of the display under the cursor, in two languages, and Escape closes', async () => {
    await ipc(core, 'open_monitor_picker', { micDevice: null, cameraDevice: null, systemAudioEnabled: true });
    const picker = (await windows(core)).find((w) => w.label === 'monitor-picker-0');
    assert.equal(relativeAddress(core, picker.url), '/monitor-picker?display=0&systemAudioEnabled=true');
    for (const [locale, label] of [
      ['en-US', 'Display 1 (Main Display)'],
      ['de-DE', 'Bildschirm 1 (Hauptbildschirm)'],
    ]) {
      const { page, context } = await openPage(browser, picker.url, { locale });
      // The synthetic pointer rests at (0, 0), on the only (main) display.
      const card = page.getByTestId('monitor-card');
      await card.waitFor();
      assert.equal(await page.getByTestId('monitor-label').innerText(), label);
      assert.match(await card.innerText(), /1920 × 1080/);
      if (shots) await page.screenshot({ path: join(shots, `monitor-picker-${locale}.png`) });
      if (locale === 'de-DE') {
        await page.keyboard.press('Escape');
        await waitFor(async () => !(await windows(core)).some((w) => w.label.startsWith('monitor-picker-')));
      }
      await context.close();
    }
  });

  test('window picker: no window of this monitor leaves only the instruction', async () => {
    await ipc(core, 'open_window_picker', { micDevice: null, cameraDevice: null, systemAudioEnabled: false });
    const picker = (await windows(core)).find((w) => w.label === 'window-picker-0');
    const { page, context } = await openPage(browser, picker.url);
    await page.getByText('Hover over a window to select it').waitFor();
    assert.equal(await page.getByTestId('window-card').count(), 0);
    if (shots) await page.screenshot({ path: join(shots, 'window-picker-en.png') });
    await context.close();
    // A page whose label names a display past the list says so and offers Close.
    const past = await openPage(browser, picker.url.replace('label=window-picker-0', 'label=window-picker-5'), {
      locale: 'fr-FR',
    });
    const error = past.page.getByTestId('picker-error');
    await error.waitFor();
    assert.match(await error.innerText(), /Écran introuvable/);
    if (shots) await past.page.screenshot({ path: join(shots, 'window-picker-error-fr.png') });
    await past.page.getByRole('button', { name: 'Fermer' }).click();
    await waitFor(async () => !(await windows(core)).some((w) => w.label.startsWith('window-picker-')));
    await past.context.close();
  });

  test('picker commands: validate and the pointer never fail, and set_window_capture_exclusion is the bar\'s alone', async () => {
    assert.equal(await ipc(core, 'validate_window_hwnd', { hwnd: 0 }), false);
    assert.equal(await ipc(core, 'validate_window_hwnd', { hwnd: -7 }), false);
    assert.deepEqual(await ipc(core, 'get_mouse_info'), [0, 0]);
    const res = await core.fetch('/ipc/set_window_capture_exclusion', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Vantelor-Window': 'main' },
      body: JSON.stringify({ windowLabel: 'main', exclude: true }),
    });
    assert.notEqual(res.status, 200);
    assert.match(JSON.stringify(await res.json()), /set_window_capture_exclusion/);
  });
});

// An encoder that takes only part of the frames in real time: FFmpeg behind an
// input that lets through about a third of the synthetic desktop's frames.
describe('the recording bar behind a slow encoder', () => {
  let core;
  let browser;
  let bin;

  before(async () => {
    bin = mkdtempSync(join(tmpdir(), 'vantelor-slow-ffmpeg-'));
    writeFileSync(join(bin, 'ffmpeg'), readFileSync(new URL('../tests/data/ffmpeg_quarter_speed.sh', import.meta.url)), {
      mode: 0o755,
    });
    symlinkSync('/usr/bin/ffprobe', join(bin, 'ffprobe'));
    core = await startCore({
      env: {
        VANTELOR_TEST_CONTROL: '1',
        PATH: `${bin}:${process.env.PATH}`,
        VANTELOR_TEST_INPUT_RATE: '45000',
        VANTELOR_TEST_REAL_FFMPEG: '/usr/bin/ffmpeg',
      },
    });
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ARGS });
  });
  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(bin, { recursive: true, force: true });
  });

  test('says the computer is busy while it records, in German too, and the stop still opens the editor', async () => {
    for (const [locale, label, detail] of [
      ['en-US', 'Busy', /too busy to record every frame/],
      ['de-DE', 'Überlast', /zu ausgelastet, um jedes Bild aufzunehmen/],
    ]) {
      await ipc(core, 'open_recording_control', { captureMode: 'monitor', targetMonitor: 0, systemAudioEnabled: false });
      const bar = (await windows(core)).find((w) => w.label === 'recording-control');
      const { page, context, calls } = await openPage(browser, bar.url, {
        locale,
        viewport: { width: bar.width, height: bar.height },
      });
      const note = page.getByTestId('encoder-lag');
      await note.waitFor({ timeout: 60000 });
      assert.equal(await note.textContent(), label);
      assert.match(await note.getAttribute('title'), detail);
      if (shots) await page.screenshot({ path: join(shots, `bar-encoder-lag-${locale}.png`) });
      const editors = (await windows(core)).filter((w) => w.label.startsWith('editor-')).length;
      await page.locator('.bar-icon-btn.stop').click();
      await waitFor(async () => (await windows(core)).filter((w) => w.label.startsWith('editor-')).length > editors);
      const shown = await seenCall(calls, 'show_editor_window');
      assert.ok(existsSync(shown.args.videoPath));
      await waitFor(async () => !(await windows(core)).some((w) => w.label === 'recording-control'));
      await context.close();
    }
  });
});
