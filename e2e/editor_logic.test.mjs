// The editor's logic in a real web view: the test-only harness page of the real
// core, the cursor drawn on a canvas (read back pixel by pixel), and the click
// sound started by the player at the press the playhead passes, with the
// packaged sound fetched and decoded by Chromium.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';

await requireFrontEnd();
const HARNESS = '/test/editor-harness.html';

describe('editor harness page', () => {
  let core;
  let browser;
  let page;

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    browser = await launchBrowser();
    ({ page } = await openWindow(browser, core));
    await page.goto(core.origin + HARNESS);
    await page.waitForSelector('body[data-harness="ready"]');
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
  });

  test('is not served without test control', async () => {
    // Its own runtime folder: a core sharing ours would hand its launch over to the running one.
    const runtime = mkdtempSync(join(tmpdir(), 'vantelor-e2e-run-'));
    const plain = await startCore({ env: { XDG_RUNTIME_DIR: runtime } });
    try {
      const res = await plain.fetch(HARNESS, { headers: { Cookie: `vantelor_token=${plain.token}` } });
      assert.equal(res.status, 404);
    } finally {
      await plain.stop();
      rmSync(runtime, { recursive: true, force: true });
    }
  });

  test('draws a cursor with its hotspot on the point, at the cursor size', async () => {
    const pixels = await page.evaluate(() => {
      const h = window.__vantelorHarness.editor;
      const canvas = document.getElementById('canvas');
      const ctx = canvas.getContext('2d');
      const read = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data);
      const settings = (over) => ({ cursorMode: 'fixed', cursorPresetId: 'dot', dynamicBasePresetId: 'default', cursorTypeMappings: {}, ...over });
      const out = {};
      // The dot: r 6 units, stroke 1.5; 48 px high means 2 px a unit, centred on the point.
      ctx.clearRect(0, 0, 200, 200);
      h.drawCursor(ctx, settings({}), { x: 100, y: 100, cursorType: 'arrow', size: 48 });
      out.dot = { centre: read(100, 100), rim: read(112, 100), outside: read(116, 100), above: read(100, 84) };
      // Pressed to 0.7 the same dot is smaller: its rim moves in to 8.4 px.
      ctx.clearRect(0, 0, 200, 200);
      h.drawCursor(ctx, settings({}), { x: 100, y: 100, cursorType: 'arrow', size: 48, clickScale: 0.7 });
      out.pressed = { formerRim: read(112, 100), rim: read(108, 100) };
      // The default arrow's tip (5, 3) lands on the point; the body lies below right of it.
      ctx.clearRect(0, 0, 200, 200);
      h.drawCursor(ctx, settings({ cursorMode: 'dynamic' }), { x: 50, y: 50, cursorType: 'arrow', size: 48 });
      out.arrow = { body: read(62, 66), beforeTip: read(46, 46), leftOfTip: read(44, 60) };
      // A wave 20 % in: a faint white disc of 12 x (1 - 0.8^3) units around the hotspot.
      ctx.clearRect(0, 0, 200, 200);
      ctx.save();
      ctx.translate(100, 100);
      ctx.scale(2, 2);
      h.drawClickEffect(ctx, 'wave', 0, 0, 0.2);
      ctx.restore();
      out.wave = { inside: read(108, 100), outside: read(113, 100) };
      return out;
    });
    const [r, g, b, a] = pixels.dot.centre;
    assert.deepEqual([r, g, b, a], [255, 255, 255, 255]);
    assert.ok(pixels.dot.rim[0] < 80 && pixels.dot.rim[3] > 200, `rim ${pixels.dot.rim}`);
    assert.equal(pixels.dot.outside[3], 0);
    assert.equal(pixels.dot.above[3], 0);
    assert.equal(pixels.pressed.formerRim[3], 0);
    assert.ok(pixels.pressed.rim[3] > 150, `pressed rim ${pixels.pressed.rim}`);
    assert.ok(pixels.arrow.body[3] === 255, `arrow body ${pixels.arrow.body}`);
    assert.equal(pixels.arrow.beforeTip[3], 0);
    assert.equal(pixels.arrow.leftOfTip[3], 0);
    // alpha 0.3 x 0.512 of white
    assert.ok(Math.abs(pixels.wave.inside[3] - Math.round(0.3 * 0.512 * 255)) <= 2, `wave ${pixels.wave.inside}`);
    assert.equal(pixels.wave.outside[3], 0);
  });

  test('plays the click sound once, on the first frame whose playhead passes the press', async () => {
    const result = await page.evaluate(async () => {
      const h = window.__vantelorHarness.editor;
      const starts = [];
      const frames = [];
      const original = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        starts.push({ frame: frames.length - 1, duration: this.buffer?.duration ?? 0 });
        return original.apply(this, args);
      };
      const player = new h.ClickSoundPlayer();
      await player.load('click_01');
      if (!player.ready) return { ready: false };
      // A 50 ms press at source 0.6 s, shown by a segment that starts 1 s into the source at speed 2.
      player.samples = Array.from({ length: 120 }, (_, k) => ({ timestamp: k / 60, button_pressed: k / 60 >= 1.6 && k / 60 < 1.65 }));
      player.setSegments([{ ...h.createVideoSegment(1, 3, 0), speed: 2, endTime: 1 }]);
      const t0 = performance.now();
      await new Promise((done) => {
        const frame = () => {
          const t = (performance.now() - t0) / 1000;
          frames.push({ t });
          player.tick(t);
          if (t < 0.8) requestAnimationFrame(frame);
          else done();
        };
        requestAnimationFrame(frame);
      });
      AudioBufferSourceNode.prototype.start = original;
      player.close();
      const pressFrame = frames.findIndex((f) => f.t * 2 + 1 >= 1.6);
      return { ready: true, starts, pressFrame };
    });
    assert.ok(result.ready, 'the packaged click sound did not decode');
    assert.equal(result.starts.length, 1);
    assert.ok(result.starts[0].duration > 0.01 && result.starts[0].duration < 2, `sound of ${result.starts[0].duration} s`);
    // Started on the first frame whose playhead reached the press.
    assert.equal(result.starts[0].frame, result.pressFrame);
  });

  test('a drag on a slider of the UI kit is one undo step, however many values it passed', async () => {
    const steps = await page.evaluate(() => {
      const h = window.__vantelorHarness.editor;
      const { cells } = h;
      const store = h.createStore();
      store.set(cells.projectHistory, 'reset');
      store.set(cells.projectState, { ...store.get(cells.projectState) });
      const slider = document.createElement('span');
      slider.className = 'rt-SliderRoot';
      const thumb = document.createElement('span');
      thumb.setAttribute('role', 'slider');
      slider.append(thumb);
      document.body.append(slider);
      const remove = h.installGestureBatching((a) => store.set(cells.gestureControl, a));
      const padding = cells.projectFieldCells.padding;
      thumb.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
      for (let v = 10; v < 30; v++) store.set(padding, v);
      window.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
      const afterDrag = store.get(padding);
      store.set(cells.projectHistory, 'undo');
      const afterUndo = store.get(padding);
      const canUndo = store.get(cells.projectHistory).canUndo;
      remove();
      slider.remove();
      return { afterDrag, afterUndo, canUndo };
    });
    assert.deepEqual(steps, { afterDrag: 29, afterUndo: 8, canUndo: false });
  });

  test('asks the core for keystrokes and opens with none when it has none', async () => {
    const answers = await page.evaluate(async () => {
      const h = window.__vantelorHarness.editor;
      return [await h.keystrokeOverlaysForNewProject('no-such-capture', 10, 1080), await h.keystrokeOverlaysForReset('../escape', 10)];
    });
    assert.deepEqual(answers, [[], []]);
  });
});
