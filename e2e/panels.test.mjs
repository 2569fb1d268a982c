// The editor's side panel in a real web view against the real core: the test
// page mounts the panel beside a preview drawn by the frame renderer, and the
// checks read what the editor would save, the usage events and the pixels.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';

await requireFrontEnd();
const HARNESS = '/test/panels-harness.html';
const DEJAVU = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf';

function ffmpeg(args) {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);
}

// A private font set for the core: one real face under a name no browser knows.
function fontConfig(dir) {
  mkdirSync(join(dir, 'fonts'), { recursive: true });
  const face = join(dir, 'fonts', 'fixture.ttf');
  copyFileSync(DEJAVU, face);
  const conf = join(dir, 'fonts.conf');
  writeFileSync(conf, `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><dir>${join(dir, 'fonts')}</dir>` +
    `<cachedir>${join(dir, 'cache')}</cachedir><match target="scan"><test name="file"><string>${face}</string></test>` +
    `<edit name="fullname" mode="assign"><string>Vantelor Mono Fixture</string></edit>` +
    `<edit name="family" mode="assign"><string>Vantelor Mono Fixture</string></edit></match></fontconfig>\n`);
  return conf;
}

const seg = (id, startTime, endTime, extra = {}) => ({
  id, startTime, endTime, sourceStart: startTime, sourceEnd: endTime, speed: 1,
  webcam: { enabled: true, layout: 'pip-bottom-right', size: 0.25, splitRatio: 0.3, autoResizeWithZoom: true,
    style: { borderRadius: 15, borderWidth: 0, borderColor: '#FFFFFF', shadow: { enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 }, opacity: 1 } },
  audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
  ...extra,
});
const zoom = (id, startTime, endTime, extra = {}) => ({ id, startTime, endTime, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ', ...extra });
const text = (id, startTime, endTime, extra = {}) => ({ id, startTime, endTime, enabled: true, content: id, ...extra });

const PROJECT = {
  mainVideoSegments: [seg('v1', 0, 1), seg('v2', 1, 2)],
  textSegments: [
    text('t1', 0, 1, { position: 'top-left', style: { fontSize: 30, color: '#ff0000', padding: 2, borderRadius: 9 }, transition: { in: 'scale', out: 'none', duration: 0.5 } }),
    text('t2', 1, 2, { style: { fontSize: 60 } }),
  ],
  zoomSegments: [zoom('z1', 0, 1), zoom('z2', 1, 2, { level: 2 })],
};

describe('editor side panel', () => {
  let core;
  let browser;
  let page;
  let folder;
  let clip;
  let files;
  let scratch;

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'vantelor-panels-'));
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', FONTCONFIG_FILE: fontConfig(scratch) } });
    folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'cap');
    mkdirSync(folder, { recursive: true });
    clip = join(folder, 'recording.mp4');
    ffmpeg(['-f', 'lavfi', '-i', 'color=c=red:s=320x180:r=30:d=2', '-vf', 'drawbox=x=160:y=0:w=160:h=180:color=blue:t=fill', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
    files = join(core.home, 'pictures');
    mkdirSync(files, { recursive: true });
    ffmpeg(['-f', 'lavfi', '-i', 'color=c=0x00ff00:s=64x36', '-frames:v', '1', join(files, 'green.png')]);
    writeFileSync(join(files, 'notes.png'), 'not a picture at all');
    writeFileSync(join(files, 'broken.png'), Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(64, 7)]));
    browser = await launchBrowser();
    ({ page } = await openWindow(browser, core));
    await page.setViewportSize({ width: 1100, height: 800 });
    await page.goto(core.origin + HARNESS);
    await page.waitForSelector('body[data-harness="ready"]');
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  const load = (fixture) => page.evaluate(async (f) => {
    await window.__vantelorPanels.load(f);
    window.__vantelorPanels.clearEvents();
  }, { recordingId: 'cap', recordingFolder: folder, ...fixture });
  const saved = () => page.evaluate(() => window.__vantelorPanels.saved());
  const events = () => page.evaluate(() => window.__vantelorPanels.events());
  const historyLength = () => page.evaluate(() => window.__vantelorPanels.historyLength());
  const openTab = async (id) => {
    const open = await page.getAttribute('[data-testid="panel-area"]', 'data-open');
    if (open !== id) await page.click(`[data-testid="tab-${id}"]`);
    await page.waitForSelector(`[data-testid="panel-${id}"]`);
  };
  const setSelection = (selection) => page.evaluate((s) => {
    const h = window.__vantelorPanels;
    h.store.set(h.cells.segmentSelection, { video: [], text: [], zoom: [], ...s });
  }, selection);
  // Drags a slider's thumb by a fraction of its track, in one pointer gesture.
  const dragSlider = async (testId, fraction) => {
    const track = await page.locator(`[data-testid="${testId}"] .rt-SliderRoot`).boundingBox();
    const thumb = await page.locator(`[data-testid="${testId}"] [role="slider"]`).boundingBox();
    const x = thumb.x + thumb.width / 2;
    const y = thumb.y + thumb.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 4; i++) await page.mouse.move(x + (track.width * fraction * i) / 4, y);
    await page.mouse.up();
  };
  const sliderValue = (testId) => page.getAttribute(`[data-testid="${testId}"]`, 'data-value').then(Number);
  const pixel = (x, y) => page.evaluate(([x, y]) => Array.from(document.getElementById('preview').getContext('2d').getImageData(x, y, 1, 1).data), [x, y]);

  test('tabs follow the selection, the open tab closes on a second click, and a mixed selection disables the four', async () => {
    await load({ project: PROJECT, hasWebcam: false, activeTab: 'background' });
    const enabled = () => page.$$eval('.vt-tab', (tabs) => tabs.filter((t) => t.getAttribute('aria-disabled') !== 'true').map((t) => t.dataset.testid.slice(4)));
    const always = ['background', 'cursor', 'crop', 'caption', 'music', 'advanced'];
    assert.deepEqual(await enabled(), always);
    await setSelection({ text: ['t1'] });
    assert.deepEqual(await enabled(), [...always, 'text']);
    await openTab('text');
    await setSelection({ text: ['t1'], video: ['v1'] });
    await page.waitForSelector('[data-testid="panel-area"][data-open=""]', { state: 'attached' });
    assert.deepEqual(await enabled(), always);
    const hints = await page.$$eval('.vt-tab', (tabs) => Object.fromEntries(tabs.map((t) => [t.dataset.testid.slice(4), t.dataset.hint])));
    assert.deepEqual([hints.segment, hints.webcam, hints.text, hints.zoom], ['Select a video segment', 'Select a video segment', 'Select a text segment', 'Select a zoom segment']);

    await setSelection({ video: ['v1'] });
    assert.equal(await page.getAttribute('[data-testid="tab-webcam"]', 'data-hint'), 'No webcam recording');
    await page.click('[data-testid="tab-webcam"]', { force: true });
    assert.equal(await page.getAttribute('[data-testid="panel-area"]', 'data-open'), '');

    await page.evaluate(() => window.__vantelorPanels.clearEvents());
    await page.click('[data-testid="tab-segment"]');
    await page.click('[data-testid="tab-segment"]');
    assert.equal(await page.getAttribute('[data-testid="panel-area"]', 'data-width'), '0');
    assert.deepEqual((await events()).map((e) => [e.name, e.element_id, e.tab_value]), [['click_tab', 'tab_segment_v2', 'segment']]);
  });

  test('the resize handle keeps the width within 320..480 and writes it on release', async () => {
    await load({ activeTab: 'background' });
    const width = () => page.evaluate(() => window.__vantelorPanels.store.get(window.__vantelorPanels.cells.sidePanelWidth));
    const handle = await page.locator('[data-testid="panel-resize-handle"]').boundingBox();
    const x = handle.x + handle.width / 2;
    const y = handle.y + 100;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x - 500, y, { steps: 5 });
    assert.equal(await page.getAttribute('[data-testid="panel-area"]', 'data-width'), '480');
    assert.equal(await width(), 360);
    await page.mouse.up();
    assert.equal(await width(), 480);
    const again = await page.locator('[data-testid="panel-resize-handle"]').boundingBox();
    await page.mouse.move(again.x + 3, y);
    await page.mouse.down();
    await page.mouse.move(again.x + 700, y, { steps: 5 });
    await page.mouse.up();
    assert.equal(await width(), 320);
  });

  test('background, advanced and music controls reach the saved document, one undo step per slider drag', async () => {
    await load({ activeTab: 'background' });
    const before = await historyLength();
    await dragSlider('slider-padding', 0.3);
    const padding = (await saved()).padding;
    assert.ok(padding > 8 && padding <= 20 && (padding * 2) % 1 === 0, `padding ${padding}`);
    assert.equal(await historyLength(), before + 1);
    assert.deepEqual((await events()).filter((e) => e.name === 'change_slider').map((e) => [e.element_id, e.value]), [['slider_style_padding_v2', padding]]);

    await page.click('[data-testid="toggle_style_advanced"]');
    await dragSlider('slider-shadow', -0.2);
    assert.equal((await saved()).backgroundShadow % 5, 0);
    assert.ok((await saved()).backgroundShadow < 50);

    await page.click('[data-testid="background-type"] button:has-text("Color")');
    await page.click('[data-testid="solid-swatches"] [data-value="#ff6b6b"]');
    await page.click('[data-testid="background-type"] button:has-text("Gradient")');
    await page.click('[data-testid="gradient-swatches"] [data-value="3"]');
    await page.click('[data-testid="background-type"] button:has-text("Wallpaper")');
    await page.click('[data-testid="wallpaper-groups"] [data-value="sunset-002"]');
    const doc = await saved();
    assert.deepEqual([doc.solidColor, doc.selectedGradient, doc.selectedWallpaper, doc.backgroundType], ['#ff6b6b', 3, 'sunset-002', 'wallpaper']);
    const ids = (await events()).map((e) => e.element_id);
    for (const id of ['toggle_style_advanced', 'slider_background_shadow', 'tab_background', 'button_solid_color', 'button_gradient', 'button_wallpaper']) assert.ok(ids.includes(id), id);

    await openTab('advanced');
    await page.click('[data-testid="switch-motion-blur"]');
    assert.equal((await saved()).motionBlur.enabled, false);
    assert.equal(await page.locator('[data-testid="slider-blur-strength"]').count(), 0);
    await page.click('[data-testid="switch-motion-blur"]');
    assert.match(await page.textContent('[data-testid="slider-blur-shutter-value"]'), /^72°$/);

    await openTab('music');
    await page.click('[data-testid="music-presets"] [data-value="showcase"]');
    const music = (await saved()).backgroundMusic;
    assert.deepEqual([music.enabled, music.source, music.presetId], [true, 'preset', 'showcase']);
    assert.equal(await page.evaluate(() => window.__vantelorPanels.store.get(window.__vantelorPanels.cells.playRequest)), true);
    await page.evaluate(() => {
      const h = window.__vantelorPanels;
      h.store.set(h.cells.playRequest, false);
      h.store.set(h.cells.isPlaying, true);
    });
    await page.click('[data-testid="music-presets"] [data-value="clarity"]');
    assert.equal(await page.evaluate(() => window.__vantelorPanels.store.get(window.__vantelorPanels.cells.playRequest)), false);
  });

  test('a custom wallpaper is imported through the dialog and drawn; each failure shows its text', async () => {
    await load({ activeTab: 'background', project: { backgroundType: 'custom', padding: 10 } });
    const answer = (path) => core.fetch('/ipc/test:answer_dialog', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ paths: path ? [path] : null }) });
    await answer(join(files, 'green.png'));
    await page.click('[data-testid="custom-wallpaper-pick"]');
    await page.waitForFunction(() => window.__vantelorPanels.saved().customWallpaperPath !== null);
    const path = (await saved()).customWallpaperPath;
    assert.match(path, /^backgrounds\/custom-[0-9a-f]{12}\.png$/);
    assert.ok(existsSync(join(folder, path)));
    assert.ok((await events()).some((e) => e.name === 'apply_custom_wallpaper' && e.width === 64 && e.downsampled === false));
    // The padding band around the frame shows the imported picture.
    await page.waitForFunction(() => {
      const d = document.getElementById('preview').getContext('2d').getImageData(4, 4, 1, 1).data;
      return d[1] > 200 && d[0] < 60;
    });
    assert.equal(await page.textContent('[data-testid="custom-wallpaper-pick"]'), 'Replace image');

    const failures = [
      [join(files, 'gone.png'), 'Could not read the file.', 'FileNotReadable'],
      [join(files, 'notes.png'), 'Unsupported format. Use PNG, JPG, or WEBP.', 'UnsupportedFormat'],
      [join(files, 'broken.png'), 'This image file is corrupted or unsupported.', 'DecodeError'],
    ];
    for (const [file, message, reason] of failures) {
      await page.evaluate(() => window.__vantelorPanels.clearEvents());
      await answer(file);
      await page.click('[data-testid="custom-wallpaper-pick"]');
      await page.waitForSelector('[data-testid="custom-wallpaper-error"]');
      assert.equal(await page.textContent('[data-testid="custom-wallpaper-error"]'), message);
      assert.deepEqual((await events()).filter((e) => e.name === 'error_custom_wallpaper_import').map((e) => e.reason), [reason]);
      assert.equal((await saved()).customWallpaperPath, path);
    }
    // A capture the core does not know cannot be written to.
    await load({ activeTab: 'background', recordingId: 'no-such-capture', project: { backgroundType: 'custom' } });
    await answer(join(files, 'green.png'));
    await page.click('[data-testid="custom-wallpaper-pick"]');
    await page.waitForSelector('[data-testid="custom-wallpaper-error"]');
    assert.equal(await page.textContent('[data-testid="custom-wallpaper-error"]'), 'Failed to save the image.');

    // A cancelled dialog changes nothing; a file that has gone shows the notice; Clear empties the path.
    await load({ activeTab: 'background', project: { backgroundType: 'custom', customWallpaperPath: 'backgrounds/custom-000000000000.png' } });
    await page.waitForSelector('[data-testid="custom-wallpaper-preview"][data-state="missing"]');
    assert.equal(await page.textContent('[data-testid="custom-wallpaper-preview"]'), 'Selected image is missing. Please choose again.');
    await answer(null);
    await page.click('[data-testid="custom-wallpaper-pick"]');
    assert.equal(await page.locator('[data-testid="custom-wallpaper-error"]').count(), 0);
    await page.click('[data-testid="custom-wallpaper-clear"]');
    const doc = await saved();
    assert.deepEqual([doc.customWallpaperPath, doc.backgroundType], [null, 'custom']);
  });

  test('cursor panel ranges and what hides with the cursor', async () => {
    await load({ activeTab: 'cursor', project: { clickSoundType: 'none', cursorMode: 'custom', cursorTypeMappings: { arrow: 'crosshair' } } });
    assert.equal(await page.locator('[data-testid="slider-click-volume"]').count(), 0);
    await page.click('[data-testid="click-sounds"] [data-value="click_01"]');
    const volume = page.locator('[data-testid="slider-click-volume"] [role="slider"]');
    await volume.focus();
    // 50 down to 35 in steps of 5.
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowLeft');
    assert.equal((await saved()).clickSoundVolume, 0.35);
    assert.equal(await page.textContent('[data-testid="slider-click-volume-value"]'), '35%');

    await page.click('[data-testid="reset-cursor-mappings"]');
    assert.deepEqual((await saved()).cursorTypeMappings, {});
    assert.equal(await page.locator('[data-testid="reset-cursor-mappings"]').count(), 0);

    await page.click('[data-testid="switch-show-cursor"]');
    assert.equal(await page.locator('[data-testid="slider-cursor-size"], [data-testid="cursor-mode"]').count(), 0);
    await page.click('[data-testid="switch-show-cursor"]');
    assert.equal(await page.textContent('[data-testid="slider-click-volume-value"]'), '35%');
    const size = page.locator('[data-testid="slider-cursor-size"] [role="slider"]');
    await size.focus();
    await page.keyboard.press('End');
    assert.equal((await saved()).cursorSize, 256);
    await page.keyboard.press('Home');
    assert.equal((await saved()).cursorSize, 12);
  });

  test('zoom panel: mixed level, the level re-clamping the target, and the target picker on a real still frame', async () => {
    await load({
      activeTab: 'zoom', videoPath: clip, selection: { zoom: ['z1', 'z2'] },
      project: { ...PROJECT, zoomSegments: [zoom('z1', 0, 1, { targetX: 0.9 }), zoom('z2', 1, 2, { level: 2 })] },
      cursorData: [{ timestamp: 0, x: 40, y: 30 }, { timestamp: 2, x: 40, y: 30 }],
    });
    assert.equal(await page.textContent('[data-testid="slider-zoom-level-value"]'), 'Mixed');
    assert.equal(await sliderValue('slider-zoom-level'), 2);
    const level = page.locator('[data-testid="slider-zoom-level"] [role="slider"]');
    await level.focus();
    await page.keyboard.press('End');
    const zooms = (await saved()).zoomSegments;
    assert.deepEqual(zooms.map((z) => [z.level, z.targetX]), [[4, 0.875], [4, 0.5]]);

    await setSelection({ zoom: ['z1'] });
    await page.waitForSelector('[data-testid="zoom-target-area"][data-frame="ready"]', { timeout: 10000 });
    const area = await page.locator('[data-testid="zoom-target-area"]').boundingBox();
    await page.mouse.click(area.x + area.width * 0.25, area.y + area.height * 0.25);
    let z1 = (await saved()).zoomSegments[0];
    assert.deepEqual([z1.targetX, z1.targetY].map((v) => Math.round(v * 100) / 100), [0.25, 0.25]);
    // The cursor at (40, 30) of 320 x 180, kept a quarter-frame's half from the edge at 4x.
    await page.click('[data-testid="zoom-reset-cursor"]');
    z1 = (await saved()).zoomSegments[0];
    assert.deepEqual([z1.targetX, z1.targetY.toFixed(4)], [0.125, '0.1667']);
    await page.click('[data-testid="zoom-reset-center"]');
    z1 = (await saved()).zoomSegments[0];
    assert.deepEqual([z1.targetX, z1.targetY], [0.5, 0.5]);
    // The still frame is the segment's middle (0.5 s): the left half of the clip is red.
    const img = await page.evaluate(() => new Promise((resolve) => {
      const el = document.querySelector('[data-testid="zoom-target-area"] img');
      const c = document.createElement('canvas');
      c.width = el.naturalWidth;
      c.height = el.naturalHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(el, 0, 0);
      resolve([el.naturalWidth, Array.from(ctx.getImageData(40, 90, 1, 1).data)]);
    }));
    assert.equal(img[0], 320);
    assert.ok(img[1][0] > 200 && img[1][2] < 60, `pixel ${img[1]}`);

    // Without video data the picture stays empty and the marker still works.
    await load({ activeTab: 'zoom', selection: { zoom: ['z1'] }, project: PROJECT });
    // "none" is shown once every attempt at a frame has failed.
    await page.waitForSelector('[data-testid="zoom-target-area"][data-frame="none"]', { timeout: 60000 });
    assert.equal(await page.textContent('[data-testid="zoom-target-area"]'), 'No frame');
  });

  test('crop editor: a ratio change re-centres, a handle drag stops at the smallest size', async () => {
    await load({ activeTab: 'crop', videoPath: clip });
    await page.click('[data-testid="switch-crop"]');
    await page.click('[data-testid="crop-aspect"] button:has-text("1:1")');
    const crop = (await saved()).cropRegion;
    assert.deepEqual([crop.enabled, crop.x, crop.y, crop.width, crop.height], [true, 0.21875, 0, 0.5625, 1]);
    assert.equal((await saved()).cropAspectRatio, '1:1');
    await page.waitForSelector('[data-testid="crop-area"][data-frame="ready"]', { timeout: 10000 });

    await page.click('[data-testid="crop-aspect"] button:has-text("Free")');
    await page.click('[data-testid="crop-reset"]');
    const east = await page.locator('[data-testid="crop-handle-e"]').boundingBox();
    const before = await historyLength();
    await page.mouse.move(east.x + 6, east.y + 6);
    await page.mouse.down();
    await page.mouse.move(east.x - 2000, east.y + 6, { steps: 4 });
    assert.equal(await historyLength(), before);
    await page.mouse.up();
    const narrow = (await saved()).cropRegion;
    assert.deepEqual([narrow.x, narrow.width, narrow.height], [0, 0.1, 1]);
    assert.equal(await historyLength(), before + 1);
    assert.equal(await page.textContent('[data-testid="crop-label"]'), '0%, 0% - 10% x 100%');
  });

  test('crop editor: a ratio chosen before the still is drawn follows the capture\'s own shape', async () => {
    const square = join(folder, 'four-by-three.mp4');
    if (!existsSync(square)) ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=64x48:r=30:d=2', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', square]);
    const oneToOne = async () => {
      await page.click('[data-testid="crop-aspect"] button:has-text("1:1")');
      const c = (await saved()).cropRegion;
      return [c.x, c.y, c.width, c.height];
    };
    await load({ activeTab: 'crop', videoPath: square });
    await page.click('[data-testid="switch-crop"]');
    assert.deepEqual(await oneToOne(), [0.125, 0, 0.75, 1]);
    // Once the still is there the same choice gives the same rectangle.
    await page.waitForSelector('[data-testid="crop-area"][data-frame="ready"]', { timeout: 10000 });
    await page.click('[data-testid="crop-aspect"] button:has-text("Free")');
    await page.click('[data-testid="crop-reset"]');
    assert.deepEqual(await oneToOne(), [0.125, 0, 0.75, 1]);
  });

  test('segment and webcam panels: speed, mixed volumes and the shadow mapping in the saved document', async () => {
    const project = { ...PROJECT, mainVideoSegments: [seg('v1', 0, 1, { audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: true } }), seg('v2', 1, 2, { audio: { systemVolume: 2, systemMuted: false, micVolume: 1, micMuted: false } })] };
    project.mainVideoSegments[1].webcam.style.shadow = true;
    await load({ activeTab: 'segment', selection: { video: ['v1', 'v2'] }, hasSystemAudio: true, hasMicrophone: true, hasWebcam: true, project });
    assert.equal(await page.textContent('[data-testid="audio-system-status"]'), 'Mixed');
    assert.equal(await page.getAttribute('[data-testid="audio-mic-switch"]', 'aria-checked'), 'false');
    assert.equal(await page.getAttribute('[data-testid="audio-mic-volume"]', 'data-disabled'), null);
    // One drag out and back: every step starts from the lists of the press, so
    // the overlays end where they began, in one undo step.
    const history = await historyLength();
    const thumb = await page.locator('[data-testid="slider-segment-speed"] [role="slider"]').boundingBox();
    const x = thumb.x + thumb.width / 2;
    const y = thumb.y + thumb.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (const dx of [30, 60, 90, 60, 30, 0]) await page.mouse.move(x + dx, y);
    await page.mouse.up();
    const back = await saved();
    assert.deepEqual(back.videoSegments.map((s) => [s.speed, s.endTime]), [[1, 1], [1, 2]]);
    assert.deepEqual([back.textSegments, back.zoomSegments], [PROJECT.textSegments, PROJECT.zoomSegments]);
    assert.ok((await historyLength()) <= history + 1);
    const speed = page.locator('[data-testid="slider-segment-speed"] [role="slider"]');
    await speed.focus();
    await page.keyboard.press('ArrowRight');
    const doc = await saved();
    assert.deepEqual(doc.videoSegments.map((s) => [s.speed, s.startTime, s.endTime]), [[1.25, 0, 0.8], [1.25, 0.8, 1.6]]);

    await setSelection({ video: ['v2'] });
    await openTab('webcam');
    assert.equal(await page.textContent('[data-testid="slider-webcam-shadow-value"]'), '50%');
    const shadow = page.locator('[data-testid="slider-webcam-shadow"] [role="slider"]');
    await shadow.focus();
    await page.keyboard.press('Home');
    assert.deepEqual((await saved()).videoSegments[1].webcam.style.shadow, { enabled: false, blur: 0, offsetX: 0, offsetY: 0, opacity: 0 });
    for (let i = 0; i < 10; i++) await page.keyboard.press('ArrowRight');
    assert.deepEqual((await saved()).videoSegments[1].webcam.style.shadow, { enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 });
    assert.ok((await events()).some((e) => e.element_id === 'slider_webcam_shadow_intensity' && e.value === 50));
    await page.click('[data-testid="webcam-layouts"] [data-value="split-left"]');
    assert.equal(await page.getAttribute('[data-testid="switch-webcam-auto-resize"]', 'data-disabled'), '');
    assert.equal((await saved()).webcamSegments.length, 0);
  });

  test('text panel: mixed state, style copy and the font picker with its groups, search, keys and warning', async () => {
    await load({ activeTab: 'text', selection: { text: ['t1', 't2'] }, project: { ...PROJECT, textSegments: [PROJECT.textSegments[0], { ...PROJECT.textSegments[1], enabled: false }] } });
    assert.equal(await page.getAttribute('[data-testid="switch-text-enabled"]', 'aria-checked'), 'false');
    assert.ok((await page.textContent('[data-testid="panel-text"]')).includes('Mixed (some enabled, some disabled)'));
    await page.click('[data-testid="toggle_text_advanced_v2"]');
    assert.equal(await page.locator('[data-testid="text-copy-previous"]').count(), 0);
    await page.click('[data-testid="switch-text-enabled"]');
    assert.deepEqual((await saved()).textSegments.map((s) => s.enabled), [true, true]);

    await setSelection({ text: ['t2'] });
    await page.fill('[data-testid="text-content"]', 'new words');
    assert.equal((await saved()).textSegments[1].content, 't2');
    await page.click('[data-testid="panel-text"] .vt-panel-heading');
    assert.equal((await saved()).textSegments[1].content, 'new words');
    assert.equal(await sliderValue('slider-text-padding'), 8);
    assert.equal(await sliderValue('slider-text-radius'), 4);
    await page.click('[data-testid="text-copy-previous"]');
    const t2 = (await saved()).textSegments[1];
    assert.deepEqual([t2.position, t2.style, t2.transition, t2.content], ['top-left', PROJECT.textSegments[0].style, PROJECT.textSegments[0].transition, 'new words']);

    await page.click('[data-testid="font-picker-button"]');
    await page.waitForSelector('[data-testid="font-row"][data-name="Vantelor Mono Fixture"]');
    assert.deepEqual(await page.$$eval('[data-testid="font-group"]', (h) => h.map((x) => x.textContent)), ['Built-in Fonts', 'System Fonts']);
    await page.fill('[data-testid="font-search"]', 'mono');
    assert.deepEqual(await page.$$eval('[data-testid="font-list"] > div > *', (r) => r.map((x) => x.textContent)), ['Built-in Fonts', 'JetBrains Mono', 'System Fonts', 'Vantelor Mono Fixture']);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('[data-testid="font-list"]').count(), 1);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.getAttribute('[data-testid="font-row"][data-focused="true"]', 'data-name'), 'JetBrains Mono');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal((await saved()).textSegments[1].style.fontFamily.name, 'Vantelor Mono Fixture');
    await page.waitForSelector('[data-testid="font-warning"]');
    assert.equal(await page.textContent('[data-testid="font-warning"]'), 'Font "Vantelor Mono Fixture" may not render correctly');
    const pick = (await events()).find((e) => e.element_id === 'select_font_family');
    assert.deepEqual([pick.selection_method, pick.search_used], ['keyboard', true]);
    assert.ok(!JSON.stringify(await events()).includes('Vantelor Mono Fixture'));

    await page.click('[data-testid="font-picker-button"]');
    await page.fill('[data-testid="font-search"]', 'zzzz');
    assert.equal(await page.textContent('[data-testid="font-empty"]'), 'No fonts found');
    await page.keyboard.press('Escape');
    await page.click('[data-testid="font-picker-button"]');
    await page.click('[data-testid="font-row"][data-name="Outfit"]');
    assert.equal((await saved()).textSegments[1].style.fontFamily.family, "'Outfit', sans-serif");
    assert.equal(await page.locator('[data-testid="font-warning"]').count(), 0);
    assert.equal(await page.evaluate(() => document.fonts.check("16px 'Outfit'")), true);
  });
});
