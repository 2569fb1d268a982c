// The editor window against the real core: capture folders made by the real
// recorder (metadata, cursor data) with a clip, tones and a webcam made by
// Debian's FFmpeg; the page opened where the core's shell would open it; the
// document written, kept, set aside and never re-created where it must not be.
// Playback's seeks and side players run on real media elements in the
// test-only harness page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ipc, launchBrowser, openWindow, requireFrontEnd, startCaptureWithFrames, startCore } from './harness.mjs';

await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;

const DOCUMENT_KEYS = [
  'padding', 'borderRadius', 'backgroundType', 'solidColor', 'selectedGradient', 'selectedWallpaper',
  'customWallpaperPath', 'backgroundBlur', 'backgroundShadow', 'cursorSize', 'cursorSmoothing', 'showCursor',
  'cursorMode', 'cursorPresetId', 'dynamicBasePresetId', 'cursorTypeMappings', 'clickSoundType',
  'clickSoundVolume', 'motionBlur', 'cropRegion', 'cropAspectRatio', 'canvasAspectRatio', 'backgroundMusic',
  'videoSegments', 'webcamSegments', 'textSegments', 'zoomSegments',
];


// The ceilings only bound a hang: a loaded machine may take long for any step.
async function waitFor(check, timeoutMs = 60000, what = 'condition') {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const stored = (cap) => JSON.parse(readFileSync(cap.docPath, 'utf8'));

const ffmpeg = (...args) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);

const solidBackground = { backgroundType: 'color', solidColor: '#000000', padding: 8, borderRadius: 0, backgroundShadow: 0 };

function videoSegment(id, startTime, endTime, sourceStart, sourceEnd) {
  return {
    id, startTime, endTime, sourceStart, sourceEnd, speed: 1,
    webcam: { enabled: true, layout: 'pip-bottom-right', size: 0.25, splitRatio: 0.3, style: { borderRadius: 15, borderWidth: 0, borderColor: '#FFFFFF', shadow: { enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 }, opacity: 1 }, autoResizeWithZoom: true },
    audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
  };
}

describe('editor window', () => {
  let core;
  let browser;
  let root;
  let template;
  const media = mkdtempSync(join(tmpdir(), 'vantelor-editor-e2e-'));
  let serial = 0;

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    browser = await launchBrowser();
    await ipc(core, 'list_recordings');
    await waitFor(() => /Listing recordings from: (.*)/.test(core.log()));
    root = /Listing recordings from: (.*)/.exec(core.log())[1].trim();
    mkdirSync(root, { recursive: true });
    // Red, green, blue: two seconds each, so a frame tells which source second it came from.
    ffmpeg('-f', 'lavfi', '-i', 'color=c=red:s=640x360:r=25:d=2', '-f', 'lavfi', '-i', 'color=c=lime:s=640x360:r=25:d=2',
      '-f', 'lavfi', '-i', 'color=c=blue:s=640x360:r=25:d=2', '-filter_complex', '[0][1][2]concat=n=3:v=1[v]', '-map', '[v]',
      '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-g', '5', join(media, 'recording.mp4'));
    ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000:duration=6', join(media, 'audio.wav'));
    ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=880:sample_rate=48000:duration=5.5', join(media, 'mic_audio.wav'));
    ffmpeg('-f', 'lavfi', '-i', 'color=c=white:s=160x120:r=15:d=6', '-c:v', 'libvpx', '-b:v', '200k', join(media, 'webcam.webm'));
    // A capture of the real recorder gives the metadata and cursor files the editor reads.
    const started = await startCaptureWithFrames(core);
    await ipc(core, 'stop_recording', { recordingId: started.recording_id });
    template = join(root, started.recording_id);
    await waitFor(() => existsSync(join(template, 'metadata.msgpack')), 60000, 'the capture metadata');
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(media, { recursive: true, force: true });
  });

  // A capture folder of its own for each test: the recorder's metadata, our clip and tracks.
  function capture({ webcam = true, sync = { screen_start_offset_ms: 100, system_audio_start_offset_ms: 100, mic_start_offset_ms: 600, webcam_start_offset_ms: 100 }, document } = {}) {
    const id = `2025-01-31_14-05-${String(10 + serial++).padStart(2, '0')},_Editor_Test`;
    const folder = join(root, id);
    mkdirSync(folder);
    for (const f of ['metadata.msgpack', 'cursor.msgpack', 'keyboard.msgpack']) {
      if (existsSync(join(template, f))) cpSync(join(template, f), join(folder, f));
    }
    for (const f of ['recording.mp4', 'audio.wav', 'mic_audio.wav', ...(webcam ? ['webcam.webm'] : [])]) cpSync(join(media, f), join(folder, f));
    if (sync) writeFileSync(join(folder, 'track_sync.json'), JSON.stringify(sync));
    if (document !== undefined) writeFileSync(join(folder, 'v2-project.json'), typeof document === 'string' ? document : JSON.stringify(document));
    return { id, folder, videoPath: join(folder, 'recording.mp4'), docPath: join(folder, 'v2-project.json') };
  }

  // Opens the editor the way the library does, then loads its page where the shell would.
  async function openEditor(cap, { language, width = 1400, height = 860 } = {}) {
    await ipc(core, 'show_editor_window', { recordingId: cap.id, videoPath: cap.videoPath, isV2: true, title: 'Editor' });
    const label = 'editor-' + cap.id.replace(/[^A-Za-z0-9]/g, '-');
    let url;
    await waitFor(async () => {
      const w = (await ipc(core, 'test:windows')).find((x) => x.label === label);
      url = w?.url;
      return !!url;
    });
    const { context, page } = await openWindow(browser, core);
    page.setDefaultTimeout(60000);
    await page.setViewportSize({ width, height });
    if (language) await page.evaluate((l) => localStorage.setItem('vantelor-language', l), language);
    const calls = [];
    // The documents the page sent to be written, in order.
    const writes = [];
    page.on('request', (req) => {
      const m = /\/ipc\/([^?]+)$/.exec(new URL(req.url()).pathname);
      if (m) calls.push(decodeURIComponent(m[1]));
      if (m?.[1] === 'write_text_file') writes.push(JSON.parse(JSON.parse(req.postData()).content));
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    if (process.env.EDITOR_E2E_CONSOLE) page.on('console', (m) => console.log(`[page] ${m.text()}`));
    const path = new URL(url, core.origin);
    await page.goto(core.origin + path.pathname + path.search);
    return { context, page, label, calls, writes, errors };
  }

  const closeRequest = (label) => ipc(core, 'test:close_request', { label });
  const windowGone = (label) => waitFor(async () => !(await ipc(core, 'test:windows')).some((w) => w.label === label), 60000, 'the window to go');
  // Once playback has started by itself: Space stops it, a click on the ruler seeks
  // to the middle, and Ctrl+C (the physical C key) splits there.
  async function splitInTheMiddle(page) {
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await page.keyboard.press('Space');
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="false"]');
    const ruler = await page.locator('[data-testid="timeline-ruler"]').boundingBox();
    await page.mouse.click(ruler.x + ruler.width / 2, ruler.y + ruler.height / 2);
    await page.mouse.move(ruler.x + ruler.width / 2, ruler.y - 80);
    await page.keyboard.press('Control+c');
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 2, 60000, 'the split');
  }

  const shot = async (page, name) => {
    if (shots) await page.screenshot({ path: join(shots, `editor-${name}.png`) });
  };

  test('a capture without a document opens once with its suggestions and is written once the project is there', async () => {
    const cap = capture();
    const suggestions = await ipc(core, 'analyze_cursor', { recordingId: cap.id });
    const { context, page, calls, writes, label } = await openEditor(cap);
    await page.locator('[data-testid="editor"]').waitFor();
    await page.locator('[data-testid="video-item"]').first().waitFor();
    assert.equal(await page.locator('[data-testid="video-item"]').count(), 1);
    assert.equal(await page.locator('[data-testid="zoom-item"]').count(), suggestions.length);
    assert.equal(await page.locator('[data-testid="editor-title"]').textContent(), `2025-01-31 14:05:${cap.id.slice(17, 19)}, Editor Test`);
    // The page's request reaches this test over the browser's protocol, maybe after
    // the core has already written the file.
    await waitFor(() => existsSync(cap.docPath) && writes.length > 0, 60000, 'the first save');
    // Nothing was written before the project was there: the first write already holds it.
    assert.equal(writes[0].videoSegments.length, 1, 'the first write has the video');
    assert.equal(writes[0].zoomSegments.length, suggestions.length, 'the first write has the suggestions');
    const doc = stored(cap);
    // A new project has no imported wallpaper, so that one key is left out.
    assert.deepEqual(Object.keys(doc), DOCUMENT_KEYS.filter((k) => k !== 'customWallpaperPath'));
    assert.equal(doc.videoSegments.length, 1);
    assert.ok(Math.abs(doc.videoSegments[0].endTime - 6) < 0.1, `video ends at ${doc.videoSegments[0].endTime}`);
    assert.equal(doc.zoomSegments.length, suggestions.length);
    assert.equal(calls.filter((c) => c === 'make_editor_window_visible').length, 1);
    assert.equal(calls.filter((c) => c === 'read_file_bytes').length, 0);
    assert.equal((await ipc(core, 'test:windows')).find((w) => w.label === label)?.visible, true);
    // Playback starts by itself, once.
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await shot(page, 'new-project');
    await context.close();
  });

  test('opening and closing a saved project without changes writes nothing', async () => {
    const cap = capture({ document: { ...solidBackground } });
    // A document as the editor writes it: make one, then open it again.
    rmSync(cap.docPath);
    let { context, page, label } = await openEditor(cap);
    await waitFor(() => existsSync(cap.docPath), 60000, 'the first save');
    await closeRequest(label);
    await windowGone(label);
    await context.close();
    const before = readFileSync(cap.docPath, 'utf8');
    const mtime = statSync(cap.docPath).mtimeMs;
    ({ context, page, label } = await openEditor(cap));
    // Loaded, then closed: the close writes whatever differs from the file read.
    await page.locator('[data-testid="editor"][data-document="loaded"]').waitFor();
    await page.locator('[data-testid="video-item"]').first().waitFor();
    await closeRequest(label);
    await windowGone(label);
    assert.equal(readFileSync(cap.docPath, 'utf8'), before);
    assert.equal(statSync(cap.docPath).mtimeMs, mtime);
    assert.deepEqual(readdirSync(cap.folder).filter((f) => f.includes('corrupt')), []);
    await context.close();
  });

  test('space, C, Delete and Ctrl+Z play, split, delete and undo', async () => {
    const cap = capture({ document: { ...solidBackground, videoSegments: [videoSegment('v1', 0, 6, 0, 6)], webcamSegments: [], textSegments: [], zoomSegments: [] } });
    const { context, page, label } = await openEditor(cap);
    const play = page.locator('[data-testid="toolbar-play"]');
    await splitInTheMiddle(page);
    await page.locator('[data-testid="video-item"]').first().click();
    assert.equal(await page.locator('[data-testid="selected-count"]').textContent(), '1 selected');
    await page.keyboard.press('Delete');
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 1, 60000, 'the delete');
    await page.keyboard.press('Control+z');
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 2, 60000, 'the undo');
    assert.equal(await play.getAttribute('data-playing'), 'false');
    // The close writes the state the keys left, whenever the last debounced save ran.
    await closeRequest(label);
    await windowGone(label);
    const cuts = stored(cap).videoSegments.map((s) => [s.startTime, s.endTime].map((x) => Math.round(x * 10) / 10));
    assert.deepEqual(cuts, [[0, 3], [3, 6]]);
    await context.close();
  });

  test('an open editor keeps its language after another window\'s switch and takes the new one when opened again; undo and redo keys work with a panel control focused', async () => {
    const cap = capture({ document: { ...solidBackground, videoSegments: [videoSegment('v1', 0, 6, 0, 6)], webcamSegments: [], textSegments: [], zoomSegments: [] } });
    const { context, page } = await openEditor(cap, { language: 'en' });
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await page.keyboard.press('Space');
    assert.equal(await page.textContent('[data-testid="reset"]'), 'Reset');
    await shot(page, 'language-en');
    // A listener of the editor's own page: once it has the event, so has the editor's socket.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const socket = new WebSocket(`ws://${location.host}/events?label=language-probe`);
      window.__languageHeard = new Promise((heard) => {
        socket.onmessage = (m) => {
          if (JSON.parse(m.data).event === 'language-changed') requestAnimationFrame(() => requestAnimationFrame(heard));
        };
      });
      socket.onopen = resolve;
      socket.onerror = () => reject(new Error('no events socket'));
    }));
    // Another window's language choice, announced as the settings window does.
    const other = await openWindow(browser, core, { label: 'settings' });
    await other.page.evaluate(() => new Promise((resolve, reject) => {
      const socket = new WebSocket(`ws://${location.host}/events?label=settings`);
      socket.onopen = () => {
        socket.send(JSON.stringify({ type: 'emit', event: 'language-changed', payload: { language: 'de' } }));
        resolve();
      };
      socket.onerror = () => reject(new Error('no events socket'));
    }));
    await page.evaluate(() => window.__languageHeard);
    assert.equal(await page.textContent('[data-testid="reset"]'), 'Reset');
    await other.context.close();
    // Loaded again with the choice stored in the shared profile, it speaks German.
    await page.evaluate(() => localStorage.setItem('vantelor-language', 'de'));
    await page.reload();
    await waitFor(async () => (await page.textContent('[data-testid="reset"]').catch(() => null)) === 'Zurücksetzen', 60000, 'the German header');
    await shot(page, 'language-de');
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await page.keyboard.press('Space');

    // A click on a panel's button leaves the focus on it; the project's keys still act.
    const colour = () => page.textContent('[data-testid="solid-color-text"]');
    assert.equal(await colour(), '#000000');
    const swatch = page.locator('[data-testid="solid-swatches"] button').nth(2);
    const picked = (await swatch.getAttribute('data-value')).toUpperCase();
    await swatch.click();
    await waitFor(async () => (await colour()) === picked, 60000, 'the swatch');
    await page.keyboard.press('Control+z');
    await waitFor(async () => (await colour()) === '#000000', 60000, 'the undo');
    await page.keyboard.press('Control+Shift+z');
    await waitFor(async () => (await colour()) === picked, 60000, 'the redo');
    await page.locator('[data-testid="slider-padding"] [role="slider"]').focus();
    await page.keyboard.press('Control+z');
    await waitFor(async () => (await colour()) === '#000000', 60000, 'the undo from a slider');
    await page.keyboard.press('Control+y');
    await waitFor(async () => (await colour()) === picked, 60000, 'the redo from a slider');
    // A colour well is an input, but no text field: it keeps no undo of its own.
    await page.locator('[data-testid="solid-color-input"]').focus();
    await page.keyboard.press('Control+z');
    await waitFor(async () => (await colour()) === '#000000', 60000, 'the undo from the colour well');
    await context.close();
  });

  test('deleting the segment under the playhead leaves it within the timeline; reset gives a fresh editor\'s project at once', async () => {
    const cap = capture();
    // The capture's first editor: its project as a fresh editor builds it.
    const first = await openEditor(cap);
    await first.page.locator('[data-testid="video-item"]').first().waitFor();
    await waitFor(() => existsSync(cap.docPath) && first.writes.length > 0, 60000, 'the first save');
    const fresh = stored(cap);
    await closeRequest(first.label);
    await windowGone(first.label);
    await first.context.close();

    // A later editor, a page load of its own.
    const { context, page, label } = await openEditor(cap);
    await splitInTheMiddle(page);
    const clock = async () => (await page.textContent('.timeline-clock')).split('/').map((x) => {
      const [m, sec] = x.trim().split(':');
      return Number(m) * 60 + Number(sec);
    });
    // The playhead sits in the second half; that half goes.
    const ruler = await page.locator('[data-testid="timeline-ruler"]').boundingBox();
    await page.mouse.click(ruler.x + ruler.width * 0.8, ruler.y + ruler.height / 2);
    await page.mouse.move(ruler.x + ruler.width / 2, ruler.y - 80);
    await waitFor(async () => (await clock())[0] > (await clock())[1] / 2, 60000, 'the playhead in the second half');
    await page.locator('[data-testid="video-item"]').nth(1).click();
    await page.keyboard.press('Delete');
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 1, 60000, 'the delete');
    await waitFor(async () => {
      const [now, length] = await clock();
      return now <= length && now > length - 0.1;
    }, 60000, 'the playhead at the new end');
    await shot(page, 'after-delete-at-end');

    // A changed look, then reset: the first editor's project again, the playhead at the start.
    if ((await page.getAttribute('[data-testid="panel-area"]', 'data-open')) !== 'background') await page.click('[data-testid="tab-background"]');
    await page.locator('[data-testid="slider-padding"] [role="slider"]').focus();
    await page.keyboard.press('ArrowRight');
    await page.click('[data-testid="reset"]');
    await page.click('[data-testid="reset-confirm"]');
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 1 && (await clock())[0] === 0, 60000, 'the reset');
    await closeRequest(label);
    await windowGone(label);
    const after = stored(cap);
    for (const key of ['selectedWallpaper', 'backgroundType', 'padding', 'borderRadius', 'backgroundBlur', 'canvasAspectRatio']) {
      assert.deepEqual(after[key], fresh[key], key);
    }
    assert.deepEqual(after.zoomSegments.map((z) => [z.startTime, z.endTime]), fresh.zoomSegments.map((z) => [z.startTime, z.endTime]));
    await context.close();
  });

  test('splitting the selected segment keeps its halves selected: the segment panel stays open and the preview in its place', async () => {
    const cap = capture({ document: { ...solidBackground, videoSegments: [videoSegment('v1', 0, 6, 0, 6)], webcamSegments: [], textSegments: [], zoomSegments: [] } });
    const { context, page } = await openEditor(cap);
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await page.keyboard.press('Space');
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="false"]');
    const item = page.locator('[data-testid="video-item"]').first();
    await item.click();
    await page.waitForSelector('[data-testid="panel-area"][data-open="segment"]');
    const preview = async () => JSON.stringify(await page.locator('canvas.v2-preview-canvas').boundingBox());
    const placed = await preview();
    await page.click('[data-testid="split-mode"]');
    const box = await item.boundingBox();
    await page.mouse.click(box.x + box.width * 0.4, box.y + box.height / 2);
    await waitFor(async () => (await page.locator('[data-testid="video-item"]').count()) === 2, 60000, 'the split');
    assert.equal(await page.locator('[data-testid="selected-count"]').textContent(), '2 selected');
    assert.equal(await page.getAttribute('[data-testid="panel-area"]', 'data-open'), 'segment');
    assert.equal(await preview(), placed);
    await shot(page, 'after-split');
    await context.close();
  });

  test('the zoom lane refuses a zoom without room, and a dragged text snaps to a video edge only without Alt', async () => {
    const document = {
      ...solidBackground,
      videoSegments: [videoSegment('a', 0, 3, 0, 3), videoSegment('b', 3, 6, 3, 6)],
      webcamSegments: [],
      textSegments: [{ id: 't', startTime: 0.5, endTime: 1.5, enabled: true, content: 'Hello', position: 'bottom-center' }],
      zoomSegments: [{ id: 'z', startTime: 4, endTime: 5, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ' }],
    };
    const cap = capture({ document });
    const { context, page } = await openEditor(cap);
    await page.waitForSelector('[data-testid="toolbar-play"][data-playing="true"]');
    await page.keyboard.press('Space');
    const lane = await page.locator('[data-testid="zoom-lane"]').boundingBox();
    const xAt = (t) => lane.x + (t / 6) * lane.width;
    // 1 s before the zoom: 1.5 s would run into it.
    await page.mouse.click(xAt(3), lane.y + lane.height / 2);
    await page.locator('.toast-description', { hasText: 'Not enough space to add segment' }).waitFor();
    assert.equal(await page.locator('[data-testid="zoom-item"]').count(), 1);
    await shot(page, 'zoom-conflict');

    // The text's start dragged to 9 px short of the cut at 3 s lands on it…
    const text = page.locator('[data-testid="text-item"]');
    const drag = async (toStart, alt) => {
      const box = await text.boundingBox();
      const startX = box.x + box.width / 2;
      await page.mouse.move(startX, box.y + box.height / 2);
      await page.mouse.down();
      if (alt) await page.keyboard.down('Alt');
      const item = stored(cap).textSegments[0];
      const dx = ((toStart - item.startTime) / 6) * lane.width;
      await page.mouse.move(startX + dx / 2, box.y + box.height / 2);
      await page.mouse.move(startX + dx, box.y + box.height / 2);
      await page.mouse.up();
      if (alt) await page.keyboard.up('Alt');
    };
    const pxSeconds = 6 / lane.width;
    // Each drop is awaited in the saved document; a start that never arrives names the one saved.
    const savedStart = async (expected, tolerance, what) => {
      let start;
      try {
        await waitFor(() => Math.abs((start = stored(cap).textSegments[0].startTime) - expected) < tolerance, 60000, what);
      } catch {
        assert.fail(`${what}: the saved start stayed at ${start}, not ${expected}`);
      }
    };
    await drag(3 - 9 * pxSeconds, false);
    await savedStart(3, 1e-6, 'the snapped start');
    // …and with Alt held it stays where it was dropped, 5 px short of it.
    await drag(3 - 5 * pxSeconds, true);
    await savedStart(3 - 5 * pxSeconds, 1.5 * pxSeconds, 'the unsnapped start');
    await context.close();
  });

  test('a damaged document is set aside and replaced; one without video is neither renamed nor loaded', async () => {
    const damaged = '{"videoSegments":[{"id":"x"}]';
    const cap = capture({ document: damaged });
    const { context, page } = await openEditor(cap);
    // The keeper turns to a new project only once the damaged file is set aside.
    await page.locator('[data-testid="editor"][data-document="new"]').waitFor();
    const aside = readdirSync(cap.folder).find((f) => /^v2-project\.json\.corrupt-\d{13}$/.test(f));
    assert.ok(aside, `set aside in ${readdirSync(cap.folder)}`);
    assert.equal(readFileSync(join(cap.folder, aside), 'utf8'), damaged);
    await waitFor(() => existsSync(cap.docPath), 60000, 'the new document');
    assert.equal(JSON.parse(readFileSync(cap.docPath, 'utf8')).videoSegments.length, 1);
    await context.close();

    // Nothing to show: the document stays in place, its padding is not applied,
    // and the new project is written over it at the first save.
    const empty = JSON.stringify({ padding: 3, videoSegments: [], webcamSegments: [], textSegments: [] });
    const blank = capture({ document: empty });
    const second = await openEditor(blank);
    await second.page.locator('[data-testid="editor"][data-document="new"]').waitFor();
    await waitFor(() => JSON.parse(readFileSync(blank.docPath, 'utf8')).videoSegments.length === 1, 60000, 'the new project saved over it');
    assert.notEqual(JSON.parse(readFileSync(blank.docPath, 'utf8')).padding, 3);
    assert.deepEqual(readdirSync(blank.folder).filter((f) => f.includes('corrupt')), []);
    await second.context.close();
  });

  test('a document that cannot be read is never written, and the window says so', async () => {
    const cap = capture();
    mkdirSync(cap.docPath);
    const { context, page, label } = await openEditor(cap, { language: 'de' });
    const notice = page.locator('[data-testid="editor-notice"]');
    await notice.waitFor();
    assert.match(await notice.textContent(), /nicht gelesen werden/);
    await splitInTheMiddle(page);
    await shot(page, 'unreadable-de');
    // A close writes any pending change before the window goes: none may be written here.
    await closeRequest(label);
    await windowGone(label);
    assert.ok(statSync(cap.docPath).isDirectory());
    assert.deepEqual(readdirSync(cap.folder).filter((f) => f.includes('corrupt')), []);
    await context.close();
  });

  test('a capture deleted while the editor is open is not re-created', async () => {
    const cap = capture({ webcam: false, sync: { screen_start_offset_ms: 'x' } });
    const { context, page } = await openEditor(cap);
    // Deleted once the editor has its media (its timeline takes input) and its document:
    // files taken away while the page still loads them change what it shows, not what it writes.
    await page.locator('[data-testid="timeline"]:not(.disabled)').waitFor();
    await waitFor(() => existsSync(cap.docPath), 60000, 'the first save');
    const texts = stored(cap).textSegments.length;
    // A write the editor has in flight (its thumbnail, a later save) may put a temporary
    // file in the folder while it goes; the removal then goes again.
    await waitFor(() => {
      try {
        rmSync(cap.folder, { recursive: true, force: true });
        return true;
      } catch (error) {
        if (error.code !== 'ENOTEMPTY') throw error;
        return false;
      }
    }, 60000, 'the capture to be deleted');
    // Any stored change will do: a text added on its lane. Its write is refused.
    const refused = page.waitForResponse((r) => r.url().endsWith('/ipc/write_text_file') &&
      JSON.parse(JSON.parse(r.request().postData()).content).textSegments.length > texts);
    const lane = await page.locator('[data-testid="text-lane"]').boundingBox();
    await page.mouse.click(lane.x + lane.width * 0.2, lane.y + lane.height / 2);
    assert.notEqual((await refused).status(), 200);
    await page.locator('[data-testid="editor-notice"][data-notice="saveFailed"]').waitFor();
    assert.equal(existsSync(cap.folder), false);
    await context.close();
  });

  test('a video that cannot play shows its error screen', async () => {
    const cap = capture();
    writeFileSync(cap.videoPath, Buffer.from('not a video at all'));
    const { context, page } = await openEditor(cap);
    const screen = page.locator('[data-testid="editor-video-error"]');
    await screen.waitFor();
    assert.match(await screen.textContent(), /can't be played/);
    await shot(page, 'video-error');
    await context.close();
  });

  test('the editor refuses a video outside its recording folder', async () => {
    const cap = capture();
    await assert.rejects(
      ipc(core, 'show_editor_window', { recordingId: cap.id, videoPath: join(template, 'recording.mp4'), isV2: true, title: 'E' }),
      /not in the recording's folder/,
    );
  });
});

describe('editor playback on real media', () => {
  let core;
  let browser;
  let page;
  const media = mkdtempSync(join(tmpdir(), 'vantelor-playback-e2e-'));
  let dir;

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    browser = await launchBrowser();
    await ipc(core, 'list_recordings');
    await waitFor(() => /Listing recordings from: (.*)/.test(core.log()));
    const root = /Listing recordings from: (.*)/.exec(core.log())[1].trim();
    dir = join(root, 'playback');
    mkdirSync(dir, { recursive: true });
    ffmpeg('-f', 'lavfi', '-i', 'color=c=red:s=320x180:r=25:d=2', '-f', 'lavfi', '-i', 'color=c=lime:s=320x180:r=25:d=2',
      '-f', 'lavfi', '-i', 'color=c=blue:s=320x180:r=25:d=2', '-filter_complex', '[0][1][2]concat=n=3:v=1[v]', '-map', '[v]',
      '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-g', '5', join(dir, 'recording.mp4'));
    ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000:duration=6', join(dir, 'audio.wav'));
    ffmpeg('-f', 'lavfi', '-i', 'sine=frequency=880:sample_rate=48000:duration=6', join(dir, 'mic_audio.wav'));
    ({ page } = await openWindow(browser, core));
    await page.goto(core.origin + '/test/editor-harness.html');
    await page.waitForSelector('body[data-harness="ready"]');
    await page.evaluate(async (folder) => {
      const h = window.__vantelorHarness.editor;
      const load = (el, file) =>
        new Promise((resolve, reject) => {
          el.crossOrigin = 'anonymous';
          el.preload = 'auto';
          el.muted = true;
          el.addEventListener('canplay', resolve, { once: true });
          el.addEventListener('error', () => reject(new Error(file)), { once: true });
          el.src = h.convertFileSrc(`${folder}/${file}`);
        });
      const video = document.createElement('video');
      const sys = new Audio();
      const mic = new Audio();
      await Promise.all([load(video, 'recording.mp4'), load(sys, 'audio.wav'), load(mic, 'mic_audio.wav')]);
      window.__play = { video, sys, mic };
    }, dir);
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(media, { recursive: true, force: true });
  });

  // Runs the controller over the given segments and samples it every 50 ms.
  async function run(segments, { textSegments = [], systemOffset = 0, micOffset = 0, ms = 3000 } = {}) {
    return page.evaluate(
      async ({ segments, textSegments, systemOffset, micOffset, ms }) => {
        const h = window.__vantelorHarness.editor;
        const { video, sys, mic } = window.__play;
        for (const el of [video, sys, mic]) {
          el.pause();
          el.currentTime = 0;
        }
        const timeRef = { current: 0 };
        const samples = [];
        let playing = false;
        const controller = new h.PlaybackController(
          {
            video, systemAudio: { element: sys, offset: systemOffset }, micAudio: { element: mic, offset: micOffset },
            webcam: { element: null, offset: 0 }, music: null, musicDuration: 0, mediaReady: true, segments, textSegments,
          },
          { timeRef, renderFrame: () => {}, updatePlayhead: () => {}, setIsPlaying: (p) => (playing = p), reportError: (e) => console.error(e) },
        );
        await controller.start();
        const t0 = performance.now();
        while (performance.now() - t0 < ms) {
          await new Promise((r) => setTimeout(r, 50));
          samples.push({ wall: (performance.now() - t0) / 1000, t: timeRef.current, v: video.currentTime, vPaused: video.paused, s: sys.currentTime, sPaused: sys.paused, m: mic.currentTime, mPaused: mic.paused, playing });
        }
        controller.stop();
        controller.dispose();
        return samples;
      },
      { segments, textSegments, systemOffset, micOffset, ms },
    );
  }

  test('a source jump seeks the video at the cut and moves the side tracks with it', async () => {
    const samples = await run([videoSegment('a', 0, 1.5, 0, 1.5), videoSegment('b', 1.5, 3, 4, 5.5)], { ms: 2600 });
    const after = samples.filter((s) => s.t > 1.8 && s.t < 2.8 && !s.vPaused);
    assert.ok(after.length > 3, JSON.stringify(samples.slice(-5)));
    for (const s of after) {
      assert.ok(s.v >= 4 && s.v <= 5.6, `video at ${s.v} for timeline ${s.t}`);
      assert.ok(Math.abs(s.t - 1.5 - (s.v - 4)) < 0.2, `timeline ${s.t} against source ${s.v}`);
    }
    const moved = after.filter((s) => !s.sPaused);
    assert.ok(moved.length > 0 && moved.every((s) => Math.abs(s.s - s.v) < 0.35), 'system audio follows the jump');
  });

  test('a timeline gap runs on the wall clock with the video paused, then the next segment plays', async () => {
    const samples = await run([videoSegment('a', 0, 1, 0, 1), videoSegment('b', 2, 3, 2, 3)], { ms: 2800 });
    const inGap = samples.filter((s) => s.t > 1.15 && s.t < 1.85);
    assert.ok(inGap.length >= 8, `${inGap.length} samples in the gap`);
    assert.ok(inGap.every((s) => s.vPaused), 'the video rests in the gap');
    const later = samples.filter((s) => s.t > 2.2 && s.t < 2.9);
    assert.ok(later.length > 0 && later.every((s) => s.v >= 2 && s.v < 3.1), JSON.stringify(later.slice(0, 3)));
  });

  test('side tracks sit at source time minus their offset, and wait while that is negative', async () => {
    const samples = await run([videoSegment('a', 0, 6, 0, 6)], { systemOffset: -0.3, micOffset: 0.6, ms: 2000 });
    const early = samples.filter((s) => s.v > 0.05 && s.v < 0.45);
    assert.ok(early.length > 0 && early.every((s) => s.mPaused), 'the microphone has not started yet');
    const steady = samples.filter((s) => s.v > 1.2 && !s.sPaused && !s.mPaused);
    assert.ok(steady.length > 3, 'both tracks play');
    for (const s of steady) {
      assert.ok(Math.abs(s.s - (s.v + 0.3)) < 0.2, `system ${s.s} against video ${s.v}`);
      assert.ok(Math.abs(s.m - (s.v - 0.6)) < 0.2, `microphone ${s.m} against video ${s.v}`);
    }
  });

  test('text after the last segment extends playback, then it loops to 0', async () => {
    const samples = await run([videoSegment('a', 0, 1, 4, 5)], { textSegments: [{ id: 't', startTime: 0.5, endTime: 2, enabled: true, content: 'Hi' }], ms: 3200 });
    const trailing = samples.filter((s) => s.t > 1.2 && s.t < 1.9);
    assert.ok(trailing.length >= 8 && trailing.every((s) => s.vPaused), 'the clock runs on past the video');
    const i = samples.findIndex((s, k) => k > 0 && s.t < samples[k - 1].t - 1);
    assert.ok(i > 0, 'playback loops');
    assert.ok(samples[i].t < 0.3, `loop lands at ${samples[i].t}`);
  });
});
