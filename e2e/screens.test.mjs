// The application's own screens against the real core: the terms gate, the
// main window's sections and buttons, the library and settings shells, the
// settings panel and its contact form. Pages run in Debian's Chromium with
// fake media devices; the core uses the headless shell, and PulseAudio when
// the test desktop provides it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';
import { requireFrontEnd, startCore } from './harness.mjs';

await requireFrontEnd();

// The media menus list the desktop's sound server's devices: without a display
// and PulseAudio the file fails, naming them.
function pulseRuns() {
  try {
    return execFileSync('pactl', ['info'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().includes('Server Name');
  } catch {
    return false;
  }
}
if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
if (!pulseRuns()) throw new Error('no PulseAudio server answers pactl info (start a private desktop first)');

// A loopback stand-in for the product's backend: it keeps each contact request
// and answers as the test sets.
function startSink() {
  const seen = [];
  let answer = (res) => res.writeHead(200, { 'Content-Type': 'application/json' }).end('{"ok":true}');
  const server = createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, type: req.headers['content-type'] ?? '', body: Buffer.concat(chunks) });
      res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
      answer(res);
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        base: `http://127.0.0.1:${server.address().port}`,
        seen,
        answerWith: (fn) => (answer = fn),
        close: () => {
          server.closeAllConnections();
          server.close();
        },
      }),
    ),
  );
}

async function control(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const text = await res.text();
  if (!res.ok) throw new Error(`${name}: ${res.status} ${text}`);
  return text ? JSON.parse(text) : null;
}

const windows = (core) => control(core, 'test:windows');
const windowNamed = async (core, label) => (await windows(core)).find((w) => w.label === label);

// The ceiling only bounds a hang; a loaded machine can take many seconds for one step.
async function until(what, check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)}`);
}

// What the main window's update badge does: settings on a tab, or an open
// settings window switched to it.
function askForSettings(main, initialTab) {
  return main.evaluate(
    (tab) =>
      fetch('/ipc/show_settings_window', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Vantelor-Window': 'main' },
        body: JSON.stringify({ title: 'Settings', initialTab: tab }),
      }),
    initialTab,
  );
}

// Opens the page of a window the core built, at the address it gave it.
async function openPage(browser, core, label, viewport) {
  const w = await until(`window ${label}`, () => windowNamed(core, label));
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  // The ceilings only bound a hang: a loaded machine may take long for any step.
  page.setDefaultTimeout(60000);
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  await page.goto(w.url);
  return page;
}

// The shell's one content box: how many there are, what it holds, its height and layout.
const shellBox = (page) =>
  page.evaluate(() => {
    const boxes = document.querySelectorAll('.app-container');
    const box = boxes[0];
    const style = box && getComputedStyle(box);
    return {
      boxes: boxes.length,
      content: box?.firstElementChild?.className ?? null,
      height: box?.getBoundingClientRect().height ?? 0,
      column: style?.display === 'flex' && style.flexDirection === 'column',
      clipped: style?.overflow === 'hidden',
    };
  });

describe('the application screens', () => {
  let core;
  let browser;
  let sink;
  let runtime;

  before(async () => {
    sink = await startSink();
    runtime = mkdtempSync(join(tmpdir(), 'vantelor-screens-run-'));
    core = await startCore({
      env: {
        VANTELOR_TEST_CONTROL: '1',
        VANTELOR_API_BASE: sink.base,
        XDG_RUNTIME_DIR: runtime,
        XDG_CONFIG_HOME: join(runtime, 'config'),
        // The terms record's folder: the first of APPDATA, HOME, USERPROFILE.
        APPDATA: join(runtime, 'config'),
        VANTELOR_PLATFORM: 'x11',
      },
    });
    browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
    });
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    sink?.close();
    if (runtime) rmSync(runtime, { recursive: true, force: true });
  });

  test('a fresh start shows only the terms window, which follows a language choice at once', async () => {
    const list = await windows(core);
    assert.deepEqual(list.map((w) => w.label), ['terms']);
    const page = await openPage(browser, core, 'terms', { width: 600, height: 700 });
    assert.equal(await page.textContent('.terms-title'), 'Terms of Service');
    assert.equal(await page.locator('.terms-section').count(), 16);
    assert.match(await page.textContent('.terms-last-updated'), /October 14, 2025/);
    await page.selectOption('.terms-language-select', 'de');
    await until('German texts', async () => (await page.textContent('.terms-title')) === 'Nutzungsbedingungen');
    assert.match(await page.textContent('.terms-section-title >> nth=0'), /Nutzungsbedingungen von Vantelor/);
    assert.equal(await page.evaluate(() => localStorage.getItem('vantelor-language')), 'de');
    await page.selectOption('.terms-language-select', 'en');
    await page.context().close();
  });

  test('a terms record that cannot be written brings the buttons back and changes no window', async () => {
    const record = join(runtime, 'config', 'Vantelor', 'terms-agreed.json');
    // A folder where the record goes makes its write fail.
    mkdirSync(record, { recursive: true });
    const page = await openPage(browser, core, 'terms', { width: 600, height: 700 });
    await page.click('.terms-agree-btn');
    await until('buttons enabled again', () => page.isEnabled('.terms-agree-btn'));
    assert.ok(page.logs.some((l) => l.startsWith('Failed to save terms agreement:')), page.logs.join('\n'));
    assert.deepEqual((await windows(core)).map((w) => w.label), ['terms']);
    assert.equal(await page.locator('.settings-alert, [role=alert]').count(), 0);

    rmSync(record, { recursive: true });
    await page.click('.terms-agree-btn');
    await until('the main window replaces the terms window', async () => {
      const labels = (await windows(core)).map((w) => w.label);
      return labels.includes('main') && !labels.includes('terms');
    });
    assert.equal(JSON.parse(readFileSync(record, 'utf8')).version, 'v1');
    assert.equal((await control(core, 'test:tray')).exists, true);
    await page.context().close();
  });

  test('the main window shows its version and sections and opens the library through the core', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 220 });
    await until('version text', async () => (await main.textContent('[data-testid=app-version]')) === 'Vantelor v1.0.6');
    assert.equal(await main.locator('.capture-section .capture-mode-btn').count(), 3);
    assert.equal(await main.locator('.media-section .media-toggle').count(), 3);
    assert.ok(await main.evaluate(() => document.body.classList.contains('main-window')));
    await until('main shown', async () => (await windowNamed(core, 'main'))?.visible);

    await main.click('[data-testid=open-library]');
    const built = await until('library built', () => windowNamed(core, 'library'));
    assert.equal(built.visible, false);
    const library = await openPage(browser, core, 'library', { width: 900, height: 600 });
    await until('library revealed and main hidden', async () => {
      const [lib, m] = [await windowNamed(core, 'library'), await windowNamed(core, 'main')];
      return lib?.visible && m && !m.visible;
    });
    assert.equal(await library.title(), 'Library');
    await library.waitForSelector('.recordings-empty');
    // The shell frames its content in one box of the window's height, as the settings shell does.
    assert.deepEqual(await shellBox(library), { boxes: 1, content: 'recordings-container', height: 600, column: true, clipped: true });

    await control(core, 'test:close_request', { label: 'library' });
    await until('library gone and main back', async () => {
      const [lib, m] = [await windowNamed(core, 'library'), await windowNamed(core, 'main')];
      return !lib && m?.visible;
    });
    await library.context().close();
    await main.context().close();
  });

  test('the settings tab follows the address and the core, and a language choice relabels the tray', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 220 });
    await main.click('[data-testid=open-settings]');
    const settings = await openPage(browser, core, 'settings', { width: 700, height: 520 });
    await until('version tab', async () => (await settings.textContent('[data-testid=settings-title]')) === 'Versions');
    await until('version shown', async () => (await settings.textContent('[data-testid=settings-version]')) === '1.0.6');
    assert.equal(await settings.title(), 'Settings');
    assert.deepEqual(await shellBox(settings), { boxes: 1, content: 'settings-panel', height: 520, column: true, clipped: true });
    assert.equal(await settings.locator('[data-testid=opensource-item]').count(), 0);

    // The main window asks for a tab while settings is open: the core tells the panel.
    await askForSettings(main, 'opensource');
    await until('open-source tab', async () => (await settings.locator('[data-testid=opensource-item]').count()) > 0);
    // What is shipped and linked, by role: the program, the pages' libraries and fonts, the core's libraries.
    const names = await settings.locator('.settings-opensource-name').allTextContents();
    const labels = await settings.locator('.settings-opensource-license').allTextContents();
    const notices = Object.fromEntries(names.map((n, i) => [n, labels[i]]));
    assert.deepEqual(names.slice(0, 3), ['FFmpeg', 'mp4box.js', 'whisper.cpp']);
    assert.deepEqual(
      [notices['mp4box.js'], notices.React, notices.Pretendard, notices.Boost, notices['PulseAudio client library']],
      ['BSD-3-Clause', 'MIT', 'SIL OFL 1.1', 'BSL-1.0', 'LGPL v2.1+'],
    );

    await settings.click('[data-tab=general]');
    await settings.selectOption('#settings-language', 'fr');
    await until('French title', async () => (await settings.title()) === 'Paramètres');
    await until('tray relabelled', async () => (await control(core, 'test:tray')).language === 'fr');
    await settings.selectOption('#settings-language', 'en');
    await until('tray back in English', async () => (await control(core, 'test:tray')).language === 'en');

    await control(core, 'test:close_request', { label: 'settings' });
    await until('settings gone and main back', async () => !(await windowNamed(core, 'settings')) && (await windowNamed(core, 'main'))?.visible);
    await settings.context().close();
    await main.context().close();
  });

  test('a tab asked for before the settings page has loaded is the one it opens on; a new window starts from its address', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 220 });
    await main.click('[data-testid=open-settings]');
    // The window exists but its page has not yet loaded, so nothing listens yet.
    await until('settings window', () => windowNamed(core, 'settings'));
    await askForSettings(main, 'general');
    await askForSettings(main, 'opensource');
    const settings = await openPage(browser, core, 'settings', { width: 700, height: 520 });
    await until('open-source tab', async () => (await settings.locator('[data-testid=opensource-item]').count()) > 0);
    await control(core, 'test:close_request', { label: 'settings' });
    await until('settings gone', async () => !(await windowNamed(core, 'settings')));
    await settings.context().close();

    await main.click('[data-testid=open-settings]');
    const fresh = await openPage(browser, core, 'settings', { width: 700, height: 520 });
    await until('version tab', async () => (await fresh.textContent('[data-testid=settings-title]')) === 'Versions');
    await until('version shown', async () => (await fresh.textContent('[data-testid=settings-version]')) === '1.0.6');
    assert.equal(await fresh.locator('[data-testid=opensource-item]').count(), 0);
    await control(core, 'test:close_request', { label: 'settings' });
    await until('settings gone', async () => !(await windowNamed(core, 'settings')));
    await fresh.context().close();
    await main.context().close();
  });

  test('a hostile tab in the address opens the version tab', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 220 });
    await askForSettings(main, 'x&library=true');
    const settings = await openPage(browser, core, 'settings', { width: 700, height: 520 });
    await until('version tab', async () => (await settings.textContent('[data-testid=settings-title]')) === 'Versions');
    assert.equal(await settings.locator('[data-testid=library-empty]').count(), 0);
    await control(core, 'test:close_request', { label: 'settings' });
    await until('settings gone', async () => !(await windowNamed(core, 'settings')));
    await settings.context().close();
    await main.context().close();
  });

  test('the contact form keeps its limits, posts a multipart body and shows only its own failure text', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 220 });
    await askForSettings(main, 'inquiry');
    const page = await openPage(browser, core, 'settings', { width: 700, height: 520 });
    // The backend's address is the core's setting; the name arrives escaped.
    assert.equal(await control(core, 'plugin:app|api_base'), sink.base);
    const policy = (await core.fetch('/')).headers.get('content-security-policy');
    assert.match(policy, new RegExp(`connect-src [^;]*${sink.base.replace(/[.]/g, '\\.')}`));
    const message = page.locator('[data-testid=inquiry-message]');
    assert.equal(await page.isDisabled('[data-testid=inquiry-submit]'), true);
    await message.fill('a'.repeat(500));
    await until('counter at 500', async () => (await page.textContent('[data-testid=inquiry-count]')) === '500 / 500');
    await message.fill('a'.repeat(501));
    assert.equal((await message.inputValue()).length, 500);

    await page.setInputFiles('[data-testid=inquiry-file]', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('x') });
    const imageError = () => page.locator('[data-testid=inquiry-image-error]').textContent({ timeout: 5000 });
    await until('text file refused', async () => (await imageError()) === 'Only image files can be attached.');
    const big = Buffer.alloc(10 * 1024 * 1024 + 1);
    await page.setInputFiles('[data-testid=inquiry-file]', { name: 'big.png', mimeType: 'image/png', buffer: big });
    await until('large image refused', async () => (await imageError()) === 'Image must be under 10MB.');
    const png = Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
      'base64',
    );
    await page.setInputFiles('[data-testid=inquiry-file]', { name: 'shot.png', mimeType: 'image/png', buffer: png });
    await page.waitForSelector('[data-testid=inquiry-preview]');
    assert.equal(await page.locator('[data-testid=inquiry-image-error]').count(), 0);

    sink.answerWith((res) => res.writeHead(500).end('internal trace: db password wrong'));
    await message.fill('  Where are my files?');
    await page.click('[data-testid=inquiry-submit]');
    await page.waitForSelector('[data-testid=inquiry-error]');
    assert.equal(await page.textContent('[data-testid=inquiry-error]'), 'Failed to submit inquiry. Please try again.');
    assert.equal(await message.inputValue(), '  Where are my files?');
    assert.equal(await page.locator('[data-testid=inquiry-preview]').count(), 1);

    sink.answerWith((res) => res.writeHead(200, { 'Content-Type': 'application/json' }).end('{}'));
    sink.seen.length = 0;
    await page.click('[data-testid=inquiry-submit]');
    await page.waitForSelector('[data-testid=inquiry-success]');
    assert.equal(await message.inputValue(), '');
    assert.equal(await page.locator('[data-testid=inquiry-preview]').count(), 0);
    const [req] = sink.seen;
    assert.equal(req.method, 'POST');
    assert.equal(req.url, '/inquiry');
    assert.match(req.type, /^multipart\/form-data; boundary=/);
    const body = req.body.toString('latin1');
    assert.ok(body.includes('name="message"\r\n\r\n  Where are my files?\r\n'), body.slice(0, 300));
    assert.ok(body.includes('name="image"; filename="shot.png"\r\nContent-Type: image/png'), body.slice(0, 400));
    assert.ok(req.body.includes(png));

    await control(core, 'test:close_request', { label: 'settings' });
    await page.context().close();
    await main.context().close();
  });

  test('the media menus list the devices, a choice reaches the capture commands, previews stop when hidden', async () => {
    const main = await openPage(browser, core, 'main', { width: 320, height: 360 });
    const sent = [];
    main.on('request', (r) => {
      if (r.url().includes('/ipc/open_window_picker')) sent.push(JSON.parse(r.postData() ?? '{}'));
    });
    await main.click('[data-testid=mic-toggle]');
    const micItems = main.locator('[data-testid=mic-menu] [role=menuitemcheckbox]');
    await until('microphones listed', async () => (await micItems.count()) > 1);
    const micTexts = await micItems.allTextContents();
    assert.equal(micTexts[0], 'Off');
    assert.ok(micTexts.some((t) => t.startsWith('PipeMic')), micTexts.join(' | '));
    assert.ok(micTexts.some((t) => t.endsWith('(Default)')), micTexts.join(' | '));
    const micId = await micItems.nth(1).getAttribute('data-device-id');
    await micItems.nth(1).click();

    await main.click('[data-testid=camera-toggle]');
    const camItems = main.locator('[data-testid=camera-menu] [role=menuitemcheckbox]');
    await until('cameras listed', async () => (await camItems.count()) > 1);
    assert.ok((await camItems.allTextContents()).some((t) => t.includes('fake_device_0')));
    await main.keyboard.press('Escape');

    await main.click('[data-testid=system-audio-toggle]');
    const state = async () => JSON.parse(await main.textContent('[data-testid=preview-state]'));
    await until('mic and system previews running', async () => {
      const s = await state();
      return s.mic && s.system;
    });

    await main.click('[data-mode=window]');
    await until('picker asked', async () => sent.length === 1);
    assert.deepEqual(sent[0], { micDevice: micId, cameraDevice: null, systemAudioEnabled: true });
    // The window pickers take main's place; closing them brings main back.
    await until('window pickers open', async () => (await windows(core)).some((w) => w.label === 'window-picker-0'));
    await control(core, 'close_window_picker');
    await until('main back', async () => (await windows(core)).find((w) => w.label === 'main')?.visible);

    await main.evaluate(() => window.dispatchEvent(new Event('blur')));
    await until('previews stopped', async () => {
      const s = await state();
      return !s.mic && !s.system;
    });
    await until('core preview stopped', async () => core.log().includes('[AUDIO_PREVIEW] Stopping system audio preview'));
    await main.evaluate(() => window.dispatchEvent(new Event('focus')));
    await until('previews back', async () => {
      const s = await state();
      return s.mic && s.system;
    });

    // Closing the main window: the core hides it, the page stops its previews
    // and destroys the window.
    await control(core, 'test:close_request', { label: 'main' });
    await until('main destroyed', async () => !(await windowNamed(core, 'main')));
    await until('close logged', () => main.logs.includes('[MainWindow] Close requested, stopping previews'));
    await main.context().close();
  });
});
