// The frame renderer in a real web view: one frame drawn from a small JSON
// scene over a generated test-pattern clip (left half red, right half blue)
// served through the core's asset route, its pixels read back; the motion-blur
// pass on SwiftShader; the styled thumbnail encoded by Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';

await requireFrontEnd();
const HARNESS = '/test/editor-harness.html';

function makeClip(path, seconds = 2) {
  execFileSync('ffmpeg', [
    '-v', 'error', '-y', '-f', 'lavfi', '-i', `color=c=red:s=320x180:r=30:d=${seconds}`,
    '-vf', 'drawbox=x=160:y=0:w=160:h=180:color=blue:t=fill', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', path,
  ]);
}

const near = (px, want, tol = 40) => want.every((v, i) => Math.abs(px[i] - v) <= tol);
const RED = [255, 0, 0];
const BLUE = [0, 0, 255];
const GREEN = [0, 255, 0];

describe('frame renderer', () => {
  let core;
  let browser;
  let page;
  let clip;
  let folder;

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'clip');
    mkdirSync(folder, { recursive: true });
    clip = join(folder, 'recording.mp4');
    makeClip(clip);
    browser = await launchBrowser();
    ({ page } = await openWindow(browser, core));
    await page.goto(core.origin + HARNESS);
    await page.waitForSelector('body[data-harness="ready"]');
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
  });

  // Renders a scene and reads the given points of its canvas.
  const probe = (scene, points) =>
    page.evaluate(
      async ({ scene, points }) => {
        const out = await window.__vantelorHarness.renderer.renderScene(scene);
        const ctx = document.getElementById('scene').getContext('2d');
        const px = Object.fromEntries(Object.entries(points).map(([k, [x, y]]) => [k, Array.from(ctx.getImageData(x, y, 1, 1).data)]));
        const all = ctx.getImageData(0, 0, out.width, out.height).data;
        let whites = 0;
        let redSum = 0;
        for (let i = 0; i < all.length; i += 4) {
          if (all[i] > 200 && all[i + 1] > 200 && all[i + 2] > 200) whites++;
          redSum += all[i];
        }
        return { ...out, px, whites, redSum };
      },
      { scene, points },
    );

  const flat = { backgroundType: 'color', solidColor: '#00ff00', backgroundShadow: 0, borderRadius: 0 };

  test('padding, aspect, radius and crop place the video', async () => {
    // 1:1 at 400: a 320 box inside 10 % padding; the 16:9 clip is 320 x 180 at (40, 110).
    const a = await probe(
      { videoPath: clip, canvasWidth: 400, document: { ...flat, padding: 10, canvasAspectRatio: '1:1' } },
      { left: [45, 200], right: [355, 200], above: [200, 100], below: [200, 295], pad: [20, 200] },
    );
    assert.deepEqual([a.width, a.height], [400, 400]);
    assert.ok(near(a.px.left, RED) && near(a.px.right, BLUE), JSON.stringify(a.px));
    for (const k of ['above', 'below', 'pad']) assert.ok(near(a.px[k], GREEN), `${k} ${a.px[k]}`);

    // Corners cut by the radius show the background; padding 0 fills the canvas.
    const r = await probe(
      { videoPath: clip, canvasWidth: 320, document: { ...flat, padding: 0, borderRadius: 40, canvasAspectRatio: 'auto' } },
      { corner: [2, 2], edge: [2, 90], inside: [40, 40] },
    );
    assert.deepEqual([r.width, r.height], [320, 180]);
    assert.ok(near(r.px.corner, GREEN) && near(r.px.edge, RED) && near(r.px.inside, RED), JSON.stringify(r.px));

    // The crop of the right half: an all-blue 8:9 content, full height in a 16:9 canvas.
    const c = await probe(
      { videoPath: clip, canvasWidth: 320, document: { ...flat, padding: 0, canvasAspectRatio: '16:9', cropRegion: { enabled: true, x: 0.5, y: 0, width: 0.5, height: 1 } } },
      { centre: [160, 90], leftOfCrop: [60, 90] },
    );
    assert.ok(near(c.px.centre, BLUE) && near(c.px.leftOfCrop, GREEN), JSON.stringify(c.px));
  });

  test('backgrounds: gradient ends, wallpaper, missing wallpaper, blur computed once', async () => {
    const g = await probe({ canvasWidth: 200, canvasHeight: 200, document: { backgroundType: 'gradient', selectedGradient: 2, padding: 0 } }, { tl: [0, 0], br: [199, 199] });
    assert.ok(near(g.px.tl, [0xf0, 0x93, 0xfb], 8) && near(g.px.br, [0xf5, 0x57, 0x6c], 8), JSON.stringify(g.px));
    // Out of range gradient indices are clamped instead of failing every frame.
    const clamped = await probe({ canvasWidth: 200, canvasHeight: 200, document: { backgroundType: 'gradient', selectedGradient: 99, padding: 0 } }, { tl: [0, 0] });
    assert.ok(near(clamped.px.tl, [0x0c, 0x0c, 0x1e], 8), `${clamped.px.tl}`);

    const w = await probe({ canvasWidth: 180, canvasHeight: 320, document: { backgroundType: 'wallpaper', selectedWallpaper: 'sunset-002', padding: 0 } }, { p: [5, 5] });
    const missing = await probe({ canvasWidth: 180, canvasHeight: 320, document: { backgroundType: 'wallpaper', selectedWallpaper: 'sunset-099', padding: 0 } }, { p: [5, 5] });
    assert.ok(near(missing.px.p, [0x1a, 0x1a, 0x1a], 2), `${missing.px.p}`);
    assert.ok(!near(w.px.p, [0x1a, 0x1a, 0x1a], 6), `wallpaper drawn: ${w.px.p}`);

    const passes = await page.evaluate(async () => {
      const h = window.__vantelorHarness.renderer;
      const canvas = document.createElement('canvas');
      const r = new h.V2PreviewRenderer(canvas, { motionBlur: false });
      const params = await h.sceneParams({ canvasWidth: 160, canvasHeight: 90, document: { backgroundType: 'gradient', backgroundBlur: 50, padding: 0 } }, null);
      r.render(null, params);
      r.render(null, params);
      const once = r.backgroundBlurPasses;
      r.render(null, { ...params, background: { ...params.background, gradientIndex: 3 } });
      return [once, r.backgroundBlurPasses];
    });
    assert.deepEqual(passes, [1, 2]);
  });

  test('the frame shadow falls below the video', async () => {
    const s = await probe(
      { videoPath: clip, canvasWidth: 400, canvasHeight: 400, document: { backgroundType: 'color', solidColor: '#ffffff', padding: 10, backgroundShadow: 100, borderRadius: 0, canvasAspectRatio: '1:1' } },
      { below: [200, 300], above: [200, 100] },
    );
    assert.ok(s.px.below[0] < s.px.above[0] - 30, `below ${s.px.below} above ${s.px.above}`);
  });

  test('zoom copies a viewport clamped inside the canvas', async () => {
    // Zoom 2 onto the capture's top-left: the viewport is the canvas' top-left quarter.
    const z = await probe(
      { videoPath: clip, canvasWidth: 400, canvasHeight: 400, zoomState: { scale: 2, targetX: 0, targetY: 0 }, document: { ...flat, padding: 10, canvasAspectRatio: '1:1' } },
      { pad: [60, 300], video: [100, 300], corner: [2, 2] },
    );
    assert.ok(near(z.px.pad, GREEN) && near(z.px.video, RED) && near(z.px.corner, GREEN), JSON.stringify(z.px));
    assert.equal(z.result.transform.scale, 2);
  });

  test('the cursor sits on its hotspot and shows the click effect only at its times', async () => {
    const data = [
      { timestamp: 0, x: 160, y: 90, button_pressed: false, cursor_type: 'arrow' },
      { timestamp: 1, x: 160, y: 90, button_pressed: true, cursor_type: 'arrow' },
      { timestamp: 1.05, x: 160, y: 90, button_pressed: false, cursor_type: 'arrow' },
      { timestamp: 3, x: 160, y: 90, button_pressed: false, cursor_type: 'arrow' },
    ];
    const base = { videoPath: clip, canvasWidth: 320, document: { ...flat, backgroundType: 'color', solidColor: '#000000', padding: 0 } };
    const cursor = (time) => ({ ...base, time, cursor: { data, size: 48, presetId: 'dot', clickAnimationType: 'wave' } });
    const points = { hotspot: [160, 90], ring: [160 + 18, 90], far: [160 + 40, 90] };
    const idle = await probe(cursor(0.5), points);
    const wave = await probe(cursor(1.08), points);
    const later = await probe(cursor(2.5), points);
    assert.ok(near(idle.px.hotspot, [255, 255, 255], 10), `hotspot ${idle.px.hotspot}`);
    assert.ok(near(idle.px.far, BLUE), `far ${idle.px.far}`);
    // Just after the press the frame differs (smaller pressed dot, the wave); long after it is the idle frame again.
    assert.notEqual(wave.redSum, idle.redSum);
    assert.equal(later.redSum, idle.redSum);
    // Outside the crop the cursor is not drawn at all.
    const cropped = await probe(
      { ...cursor(0.5), document: { ...base.document, cropRegion: { enabled: true, x: 0.6, y: 0, width: 0.4, height: 1 } } },
      {},
    );
    assert.ok(idle.whites > 20, `${idle.whites}`);
    assert.equal(cropped.whites, 0);
  });

  test('motion blur on SwiftShader: an unblurred copy when still, a smear when zooming, and fallback after repeated failures', async () => {
    const r = await page.evaluate(async () => {
      const h = window.__vantelorHarness.renderer;
      const src = document.createElement('canvas');
      src.width = 64;
      src.height = 64;
      const s = src.getContext('2d');
      s.fillStyle = '#ff0000';
      s.fillRect(0, 0, 32, 64);
      s.fillStyle = '#0000ff';
      s.fillRect(32, 0, 32, 64);
      let recovered = () => {};
      const blur = new h.WebGLMotionBlur(document.createElement('canvas'), { onContextRestored: () => recovered() });
      const read = (x, y) => {
        const c = document.createElement('canvas');
        c.width = 64;
        c.height = 64;
        const ctx = c.getContext('2d');
        ctx.drawImage(blur.canvas, 0, 0);
        return Array.from(ctx.getImageData(x, y, 1, 1).data);
      };
      const status = blur.getContextStatus();
      const still = h.motionBlurParams(h.transformVelocity({ scale: 1, translateX: 0, translateY: 0 }, null, 0), { x: 0.5, y: 0.5 }, { enabled: true });
      blur.render(src, still);
      const copy = [read(28, 32), read(36, 32)];
      const zooming = h.motionBlurParams({ scaleVelocity: 10, translateXVelocity: 0, translateYVelocity: 0, magnitude: 100 }, { x: 0, y: 0.5 }, { enabled: true, strength: 1, samples: 16, shutterAngle: 1 });
      blur.render(src, zooming);
      const smeared = read(33, 32);
      // Context lost and restored four times: the fourth is not recovered.
      const lose = blur.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      // Each step waits for the browser's event, and for the pass to rebuild while it still may.
      const next = (name) => new Promise((res) => blur.canvas.addEventListener(name, res, { once: true }));
      for (let i = 0; i < 4; i++) {
        const lost = next('webglcontextlost');
        lose.loseContext();
        await lost;
        // Restoring is allowed once the lost event's dispatch has ended: a task later.
        await new Promise((res) => setTimeout(res, 0));
        const restored = next('webglcontextrestored');
        const rebuilt = i < h.MAX_RESTORE_ATTEMPTS ? new Promise((res) => (recovered = res)) : null;
        lose.restoreContext();
        await restored;
        await rebuilt;
      }
      const afterLosses = blur.getContextStatus();

      // Three throwing passes in a row drop the pass; the frame is still drawn.
      const out = document.createElement('canvas');
      const renderer = new h.V2PreviewRenderer(out);
      const had = renderer.blurPassPresent;
      renderer.motionBlurPass.render = () => {
        throw new Error('forced');
      };
      const warnings = [];
      const warn = console.warn;
      console.warn = (...a) => warnings.push(String(a[0]));
      // A zoom under way, so the pass is asked for.
      const params = await h.sceneParams({
        canvasWidth: 64, canvasHeight: 64, zoomState: { scale: 1.2, targetX: 16, targetY: 32 },
        motionBlur: { prevTransform: { scale: 1.1, translateX: 0, translateY: 0, timestamp: 0 }, now: 16 },
        document: { backgroundType: 'color', solidColor: '#00ff00', padding: 0 },
      }, null);
      for (let i = 0; i < 3; i++) renderer.render(src, { ...params, videoWidth: 64, videoHeight: 64 });
      console.warn = warn;
      const frame = Array.from(out.getContext('2d').getImageData(10, 32, 1, 1).data);
      return { status, copy, smeared, afterLosses, had, dropped: !renderer.blurPassPresent, warnings, frame };
    });
    assert.equal(r.status.isWebGL2, true);
    assert.equal(r.status.available, true);
    assert.ok(near(r.copy[0], RED, 3) && near(r.copy[1], BLUE, 3), JSON.stringify(r.copy));
    assert.ok(r.smeared[0] > 30 && r.smeared[2] > 30, `smeared ${r.smeared}`);
    assert.deepEqual([r.afterLosses.available, r.afterLosses.lostCount, r.afterLosses.canRecover], [false, 4, false]);
    assert.equal(r.had, true);
    assert.equal(r.dropped, true);
    assert.equal(r.warnings.filter((w) => w.startsWith('[V2PreviewRenderer] WebGL blur failed, falling back')).length, 3);
    assert.ok(r.warnings.includes('[V2PreviewRenderer] WebGL blur failed 3 times consecutively, disabling motion blur'));
    assert.ok(near(r.frame, RED, 3), `frame ${r.frame}`);
  });

  // The smear drawn as scaled copies against the per-pixel GPU pass it
  // replaced, on a frame full of edges (text, lines, a checkerboard): ramps
  // into and out of a zoom at the default settings, a fast zoom, the strongest
  // smear there is, and a zoom onto a corner.
  test('motion blur: the radial smear matches the GPU pass (PSNR at least 35 dB)', async () => {
    const cases = [
      { name: 'ramp in', center: { x: 0.3, y: 0.4 }, velocity: 2, samples: 6 },
      { name: 'ramp out', center: { x: 0.62, y: 0.55 }, velocity: -1.2, samples: 6 },
      { name: 'fast zoom', center: { x: 0.5, y: 0.5 }, velocity: 12, samples: 16 },
      { name: 'strongest smear', center: { x: 0.5, y: 0.5 }, velocity: 1000, samples: 16 },
      { name: 'onto a corner', center: { x: 0.95, y: 0.08 }, velocity: 6, samples: 8 },
    ];
    const r = await page.evaluate(async (cases) => {
      const h = window.__vantelorHarness.renderer;
      const W = 1280;
      const H = 720;
      const src = document.createElement('canvas');
      src.width = W;
      src.height = H;
      const s = src.getContext('2d');
      s.fillStyle = '#f4f4f4';
      s.fillRect(0, 0, W, H);
      for (let y = 0; y < H; y += 40) for (let x = 0; x < W; x += 40) if ((x + y) % 80 === 0) {
        s.fillStyle = `hsl(${(x * 3 + y) % 360}, 70%, 45%)`;
        s.fillRect(x, y, 40, 40);
      }
      s.strokeStyle = '#111';
      for (let i = 0; i < 24; i++) {
        s.beginPath();
        s.moveTo(i * 29, 0);
        s.lineTo(W - i * 13, H);
        s.stroke();
      }
      s.fillStyle = '#000';
      s.font = '14px sans-serif';
      for (let y = 20; y < H; y += 22) s.fillText('The quick brown fox jumps over the lazy dog 0123456789', 8 + (y % 3) * 5, y);
      const pixels = (canvas) => {
        const c = document.createElement('canvas');
        c.width = W;
        c.height = H;
        const ctx = c.getContext('2d');
        ctx.drawImage(canvas, 0, 0);
        return ctx.getImageData(0, 0, W, H).data;
      };
      const psnr = (a, b) => {
        let se = 0;
        let n = 0;
        for (let i = 0; i < a.length; i += 4) for (let k = 0; k < 3; k++, n++) se += (a[i + k] - b[i + k]) ** 2;
        return 10 * Math.log10((255 * 255) / Math.max(se / n, 1e-9));
      };
      const gpu = new h.WebGLMotionBlur(document.createElement('canvas'));
      const smear = new h.RadialSmearPass();
      const cam = { sx: 1, sy: 1, x: 0, y: 0 };
      const rect = { x: 0, y: 0, width: W, height: H };
      const sharp = pixels(src);
      const out = [];
      for (const c of cases) {
        const settings = { enabled: true, strength: 0.04, samples: c.samples, shutterAngle: 0.2 };
        const velocity = h.transformVelocity({ scale: 1 + c.velocity / 60, translateX: 0, translateY: 0 }, { scale: 1, translateX: 0, translateY: 0, timestamp: 0 }, 1000 / 60);
        const params = h.motionBlurParams(velocity, c.center, settings);
        gpu.render(src, { ...params, outputWidth: W, outputHeight: H });
        const reference = pixels(gpu.canvas);
        const target = document.createElement('canvas');
        target.width = W;
        target.height = H;
        const ctx = target.getContext('2d', { alpha: false });
        smear.render(ctx, src, { x: 0, y: 0, w: W, h: H }, rect, cam, rect, params);
        const drawn = pixels(target);
        out.push({ name: c.name, zoomStrength: params.zoomStrength, psnr: psnr(reference, drawn), smeared: psnr(reference, sharp) });
      }
      gpu.dispose();
      return out;
    }, cases);
    for (const c of r) {
      // The cases really smear: the pass' output is far from the sharp frame.
      assert.ok(c.smeared < 30, `${c.name}: the GPU pass barely smears (${c.smeared.toFixed(1)} dB from sharp)`);
      assert.ok(c.psnr >= 35, `${c.name} (zoomStrength ${c.zoomStrength.toFixed(3)}): ${c.psnr.toFixed(1)} dB`);
    }
  });

  // The preview's workers each draw a band of a zoomed frame's smear from their
  // own copy of the decoded frame. Put together, three workers' bands are one
  // worker's whole smear (no seams), and that is the look the page draws (the
  // workers' canvases are drawn in software, so the filtering differs a little).
  test('motion blur: the smear drawn in bands by workers is the smear drawn whole', async () => {
    const r = await page.evaluate(async () => {
      const h = window.__vantelorHarness.renderer;
      const W = 1280;
      const H = 720;
      const src = document.createElement('canvas');
      src.width = W;
      src.height = H;
      const s = src.getContext('2d');
      s.fillStyle = '#f4f4f4';
      s.fillRect(0, 0, W, H);
      for (let y = 0; y < H; y += 40) for (let x = 0; x < W; x += 40) if ((x + y) % 80 === 0) {
        s.fillStyle = `hsl(${(x * 3 + y) % 360}, 70%, 45%)`;
        s.fillRect(x, y, 40, 40);
      }
      s.fillStyle = '#000';
      s.font = '14px sans-serif';
      for (let y = 20; y < H; y += 22) s.fillText('The quick brown fox jumps over the lazy dog 0123456789', 8 + (y % 3) * 5, y);
      // A padded frame seen through a 1.5x camera, the smear about a point off centre.
      const rect = { x: 64, y: 36, width: 1152, height: 648 };
      const cam = { sx: 1.5, sy: 1.5, x: 180, y: 120 };
      const visible = { x: 180, y: 120, width: W / 1.5, height: H / 1.5 };
      const params = { center: { x: 0.4, y: 0.45 }, zoomStrength: 0.03, samples: 6 };
      const canvas = () => {
        const c = document.createElement('canvas');
        c.width = W;
        c.height = H;
        return c.getContext('2d', { alpha: false });
      };
      const onPage = canvas();
      new h.RadialSmearPass().render(onPage, src, { x: 0, y: 0, w: W, h: H }, rect, cam, visible, params);
      const plan = h.smearPlan({ x: 0, y: 0, w: W, h: H }, rect, cam, visible, params);
      const byWorkers = async (count) => {
        const workers = h.SmearWorkers.open(count);
        const bands = await workers.smear(new VideoFrame(src, { timestamp: 0 }), plan, params, h.SMEAR_TOLERANCE_PX);
        workers.dispose();
        const ctx = canvas();
        for (const b of bands) ctx.drawImage(b.bitmap, b.x, b.y);
        return { ctx, bands: bands.map((x) => [x.x, x.y, x.bitmap.width, x.bitmap.height]) };
      };
      const one = await byWorkers(1);
      const three = await byWorkers(3);
      const psnr = (x, y) => {
        const a = x.getImageData(0, 0, W, H).data;
        const b = y.getImageData(0, 0, W, H).data;
        let se = 0;
        let n = 0;
        for (let i = 0; i < a.length; i += 4) for (let k = 0; k < 3; k++, n++) se += (a[i + k] - b[i + k]) ** 2;
        return 10 * Math.log10((255 * 255) / Math.max(se / n, 1e-9));
      };
      return { bands: three.bands, seams: psnr(one.ctx, three.ctx), look: psnr(onPage, three.ctx) };
    });
    assert.equal(r.bands.length, 3, JSON.stringify(r.bands));
    // The bands cover the output from its first row to its last.
    assert.equal(r.bands[0][1], 0);
    assert.equal(r.bands.at(-1)[1] + r.bands.at(-1)[3], 720);
    assert.ok(r.seams >= 60, `three workers' bands against one worker's smear: ${r.seams.toFixed(1)} dB`);
    assert.ok(r.look >= 40, `the workers' smear against the page's: ${r.look.toFixed(1)} dB`);
  });

  test('webcam: layouts, the zoom shrink and the scale-in', async () => {
    const vs = (webcam) => [{ id: 'v1', startTime: 0, endTime: 10, sourceStart: 0, sourceEnd: 10, speed: 1, webcam: { enabled: true, size: 0.25, style: { shadow: false }, ...webcam } }];
    const scene = (webcam, extra = {}) => ({
      canvasWidth: 400, canvasHeight: 225, time: 1, settleMs: 1000,
      document: { backgroundType: 'color', solidColor: '#000000', padding: 0 },
      webcam: { color: '#ff00ff', width: 64, height: 48, videoSegments: vs(webcam) },
      ...extra,
    });
    // pip-bottom-right: side 56.25, 20 in from the right and bottom edges.
    const pip = await probe(scene({ layout: 'pip-bottom-right' }), { centre: [352, 177], left: [321, 177], edge: [385, 177] });
    assert.ok(near(pip.px.centre, [255, 0, 255]) && near(pip.px.left, [0, 0, 0], 5) && near(pip.px.edge, [0, 0, 0], 5), JSON.stringify(pip.px));
    // Fully zoomed (boost 1) the picture is 80 %: 45 wide, its bottom-right corner kept.
    const shrunk = await probe(scene({ layout: 'pip-bottom-right' }, { zoomState: { scale: 2, targetX: 960, targetY: 540 }, webcam: { ...scene({ layout: 'pip-bottom-right' }).webcam, boost: 1 } }), { formerLeft: [330, 177], inside: [370, 190] });
    assert.ok(near(shrunk.px.formerLeft, [0, 0, 0], 5) && near(shrunk.px.inside, [255, 0, 255]), JSON.stringify(shrunk.px));
    // A split strip is never shrunk and is not clipped to the shape.
    const split = await probe(scene({ layout: 'split-left', splitRatio: 0.3 }, { webcam: { ...scene({ layout: 'split-left', splitRatio: 0.3 }).webcam, boost: 1 } }), { corner: [1, 1], inside: [110, 100], outside: [130, 100] });
    assert.ok(near(split.px.corner, [255, 0, 255]) && near(split.px.inside, [255, 0, 255]) && near(split.px.outside, [0, 0, 0], 5), JSON.stringify(split.px));
    // The first frame inside a segment starts hidden (faded out, scaled to 0.8).
    const first = await probe({ ...scene({ layout: 'pip-bottom-right' }), settleMs: 0 }, { centre: [352, 177] });
    assert.ok(near(first.px.centre, [0, 0, 0], 5), `${first.px.centre}`);

    // Shapes: a circle leaves the box corners empty, a plain rectangle fills them.
    const shapes = await page.evaluate(() => {
      const h = window.__vantelorHarness.renderer;
      const src = document.createElement('canvas');
      src.width = 10;
      src.height = 10;
      src.getContext('2d').fillStyle = '#ff00ff';
      src.getContext('2d').fillRect(0, 0, 10, 10);
      const [seg] = h.webcamSegmentsFromVideoSegments([{ id: 'a', startTime: 0, endTime: 1, webcam: { enabled: true, layout: 'pip-top-left', size: 0.5, style: { shadow: false } } }]);
      const out = {};
      for (const shape of ['circle', 'squircle', 'rect']) {
        const c = document.createElement('canvas');
        c.width = 200;
        c.height = 200;
        const ctx = c.getContext('2d');
        h.drawWebcamDirect(ctx, src, { ...seg, pipConfig: { ...seg.pipConfig, shape } }, { x: 0, y: 0, width: 200, height: 200 });
        out[shape] = [ctx.getImageData(23, 23, 1, 1).data[3], ctx.getImageData(70, 70, 1, 1).data[3], ctx.getImageData(21, 70, 1, 1).data[3]];
      }
      return out;
    });
    // Box (20, 20, 100, 100): its corner, its centre and the middle of its left edge.
    assert.deepEqual(shapes.circle.slice(0, 2), [0, 255]);
    assert.equal(shapes.rect[0], 255);
    assert.ok(shapes.squircle[0] < 255 && shapes.squircle[2] === 255, JSON.stringify(shapes));
  });

  test('text: position, box, wrapping and transition alpha', async () => {
    const seg = (over) => ({ id: 't', startTime: 0, endTime: 5, enabled: true, content: 'Hi', position: 'top-left', style: { fontSize: 20, color: '#ffffff', backgroundColor: '#000000', padding: 8 }, transition: { in: 'none', out: 'none' }, ...over });
    const scene = (over, time = 1) => ({ canvasWidth: 400, canvasHeight: 300, videoSize: [400, 300], time, document: { backgroundType: 'color', solidColor: '#ffffff', padding: 0, backgroundShadow: 0 }, textSegments: [seg(over)] });
    // Top-left: anchor (32, 24); the box reaches one padding beyond it.
    const tl = await probe(scene({}), { box: [26, 20], outside: [20, 20], below: [26, 60] });
    assert.ok(near(tl.px.box, [0, 0, 0], 5) && near(tl.px.outside, [255, 255, 255], 5) && near(tl.px.below, [255, 255, 255], 5), JSON.stringify(tl.px));
    // Bottom-right: the box ends 8 px beyond (368, 276).
    const br = await probe(scene({ position: 'bottom-right' }), { box: [373, 281], outside: [378, 286] });
    assert.ok(near(br.px.box, [0, 0, 0], 5) && near(br.px.outside, [255, 255, 255], 5), JSON.stringify(br.px));
    // A long sentence wraps to the 84 % width: the box grows downwards.
    const long = await probe(scene({ content: 'one two three four five six seven eight nine ten eleven twelve' }), { secondLine: [26, 60] });
    assert.ok(near(long.px.secondLine, [0, 0, 0], 5), `${long.px.secondLine}`);
    // Fade in 0.15 s into 0.3 s: opacity 1 - 0.5^3 = 0.875 of black over white.
    const fading = await probe(scene({ transition: { in: 'fade', out: 'none' } }, 0.15), { box: [26, 20] });
    assert.ok(Math.abs(fading.px.box[0] - Math.round(255 * 0.125)) <= 3, `${fading.px.box}`);
    // The panel's duration is honoured: 0.15 s into 1 s is much fainter.
    const slow = await probe(scene({ transition: { in: 'fade', out: 'none', duration: 1 } }, 0.15), { box: [26, 20] });
    assert.ok(slow.px.box[0] > 100, `${slow.px.box}`);
    // A font far beyond the frame draws without failing.
    await probe(scene({ style: { fontSize: 5000, color: '#000' }, content: '漢字漢字' }), { p: [1, 1] });
  });

  test('a scene kept under a moving cursor draws what a fresh draw does (PSNR)', async () => {
    const result = await page.evaluate(async ({ clip }) => {
      const h = window.__vantelorHarness.renderer;
      const video = await h.loadVideo(clip, 0.5);
      const cursorAt = (x, y) => ({ data: [{ x, y, timestamp: 0, cursor_type: 'arrow' }], size: 48 });
      const base = await h.sceneParams({ canvasWidth: 640, canvasHeight: 360, export: true, cursor: cursorAt(100, 80),
        document: { backgroundType: 'gradient', selectedGradient: 2, padding: 8, borderRadius: 16, backgroundShadow: 50 } }, video);
      const moved = { ...base, cursorData: [{ x: 400, y: 300, timestamp: 0, cursor_type: 'arrow' }] };
      const picture = (ts) => new VideoFrame(video, { timestamp: ts });
      const other = document.createElement('canvas');
      other.width = 320; other.height = 240;
      const octx = other.getContext('2d');
      octx.fillStyle = '#f0f'; octx.fillRect(0, 0, 320, 240);
      const pixels = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const psnr = (a, b) => {
        let se = 0;
        for (let i = 0; i < a.length; i += 4) for (let k = 0; k < 3; k++) se += (a[i + k] - b[i + k]) ** 2;
        const mse = se / ((a.length / 4) * 3);
        return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
      };
      const zoomed = { zoomState: { scale: 2, targetX: 200, targetY: 150 } };
      const ramp = { zoomState: { scale: 1.6, targetX: 200, targetY: 150 }, motionBlur: { enabled: true, strength: 0.04, samples: 6, shutterAngle: 0.2 },
        zoomRegions: [{ start_time: 0, end_time: 3, target_x: 200, target_y: 150, zoom_level: 2 }], prevTransform: { scale: 1.4, translateX: 0, translateY: 0, timestamp: 0 }, now: 1000 / 60 };
      // [name, first draw, second draw, picture of the second draw]
      const cases = [
        ['unzoomed', base, moved, () => picture(0)],
        ['zoomed, camera still', { ...base, ...zoomed }, { ...moved, ...zoomed }, () => picture(0)],
        ['blurred: a ramp after a still frame', base, { ...moved, ...ramp }, () => picture(0)],
        ['a new picture', base, moved, () => new VideoFrame(other, { timestamp: 33333 })],
        ['a new look', base, { ...moved, padding: 40, background: { ...moved.background, gradientIndex: 5 } }, () => picture(0)],
      ];
      const out = [];
      for (const [name, first, second, next] of cases) {
        const kept = document.createElement('canvas');
        const fresh = document.createElement('canvas');
        const r = new h.V2PreviewRenderer(kept);
        const a = picture(0);
        r.render(a, first);
        a.close();
        const b = next();
        r.render(b, second);
        new h.V2PreviewRenderer(fresh).render(b, second);
        b.close();
        out.push({ name, psnr: psnr(pixels(kept), pixels(fresh)), apart: psnr(pixels(kept), (() => {
          const c = document.createElement('canvas');
          const f = picture(0);
          new h.V2PreviewRenderer(c).render(f, first);
          f.close();
          return pixels(c);
        })()) });
      }
      return out;
    }, { clip });
    for (const c of result) {
      assert.ok(c.psnr >= 50, `${c.name}: ${c.psnr.toFixed(1)} dB from a fresh draw`);
      // The second frame really differs from the first (the cursor, at least).
      assert.ok(c.apart < 60, `${c.name}: the two frames are alike (${c.apart.toFixed(1)} dB)`);
    }
  });

  test('a decoded frame converted to RGB first draws as the frame itself (PSNR against drawing the frame)', async (t) => {
    const result = await page.evaluate(async () => {
      const h = window.__vantelorHarness.renderer;
      // A detailed 640 x 360 picture (text, fine lines, a checkerboard, colours) as I420.
      const W = 640, H = 360;
      const art = document.createElement('canvas');
      art.width = W; art.height = H;
      const a = art.getContext('2d', { willReadFrequently: true });
      const g = a.createLinearGradient(0, 0, W, H);
      g.addColorStop(0, '#204080'); g.addColorStop(0.5, '#e0c030'); g.addColorStop(1, '#b02050');
      a.fillStyle = g; a.fillRect(0, 0, W, H);
      for (let y = 0; y < 120; y += 8) for (let x = 0; x < 160; x += 8) if (((x + y) / 8) % 2) { a.fillStyle = '#fff'; a.fillRect(400 + x, 200 + y, 8, 8); }
      a.fillStyle = '#000'; a.font = '18px sans-serif';
      for (let i = 0; i < 8; i++) a.fillText('Export frame text 0123456789', 20, 30 + 22 * i);
      a.strokeStyle = '#0f0';
      for (let x = 20; x < 380; x += 3) { a.beginPath(); a.moveTo(x, 220); a.lineTo(x + 40, 340); a.stroke(); }
      const rgba = a.getImageData(0, 0, W, H).data;
      const data = new Uint8Array(W * H * 1.5);
      const U = W * H, V = U + U / 4;
      for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) {
        const i = (y * W + x) * 4, R = rgba[i], G = rgba[i + 1], B = rgba[i + 2];
        data[y * W + x] = 16 + (46.6 * R + 156.8 * G + 15.8 * B) / 256;
        if (!(x & 1) && !(y & 1)) {
          const j = (y >> 1) * (W >> 1) + (x >> 1);
          data[U + j] = 128 + (-25.7 * R - 86.4 * G + 112 * B) / 256;
          data[V + j] = 128 + (112 * R - 101.7 * G - 10.3 * B) / 256;
        }
      }
      const colorSpaces = {
        'BT.709, limited range': { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false },
        'BT.601, limited range': { primaries: 'smpte170m', transfer: 'smpte170m', matrix: 'smpte170m', fullRange: false },
      };
      const pixels = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const psnr = (x, y) => {
        let se = 0;
        for (let i = 0; i < x.length; i += 4) for (let k = 0; k < 3; k++) se += (x[i + k] - y[i + k]) ** 2;
        const mse = se / ((x.length / 4) * 3);
        return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
      };
      const base = await h.sceneParams({ canvasWidth: 1280, canvasHeight: 720, export: true, videoSize: [W, H],
        document: { backgroundType: 'gradient', padding: 8, borderRadius: 16, backgroundShadow: 50 } }, null);
      const looks = {
        unzoomed: base,
        'zoomed 2x': { ...base, zoomState: { scale: 2, targetX: 300, targetY: 120 } },
        blurred: { ...base, zoomState: { scale: 1.6, targetX: 300, targetY: 120 }, motionBlur: { enabled: true, strength: 0.04, samples: 6, shutterAngle: 0.2 },
          zoomRegions: [{ start_time: 0, end_time: 3, target_x: 300, target_y: 120, zoom_level: 2 }], prevTransform: { scale: 1.4, translateX: 0, translateY: 0, timestamp: 0 }, now: 1000 / 60 },
      };
      const out = [];
      for (const [space, colorSpace] of Object.entries(colorSpaces)) {
        const frame = new VideoFrame(data, { format: 'I420', codedWidth: W, codedHeight: H, timestamp: 0, colorSpace });
        const picture = await new h.DecodedPicture().of(frame);
        for (const [look, params] of Object.entries(looks)) {
          const direct = document.createElement('canvas');
          const converted = document.createElement('canvas');
          new h.V2PreviewRenderer(direct).render(frame, params);
          new h.V2PreviewRenderer(converted).render(picture, { ...params, pictureId: 0 });
          out.push({ name: `${space}, ${look}`, psnr: psnr(pixels(direct), pixels(converted)), converted: picture !== frame });
        }
        frame.close();
      }
      return out;
    });
    t.diagnostic(result.map((c) => `${c.name} ${c.psnr.toFixed(1)} dB`).join('; '));
    for (const c of result) {
      assert.ok(c.converted, `${c.name}: the frame was not converted`);
      assert.ok(c.psnr >= 40, `${c.name}: ${c.psnr.toFixed(1)} dB`);
    }
  });

  test('preview and export draw one scene alike', async () => {
    const scene = {
      videoPath: clip, canvasWidth: 320, canvasHeight: 180, zoomState: { scale: 1.5, targetX: 100, targetY: 60 },
      document: { backgroundType: 'gradient', selectedGradient: 1, padding: 8, borderRadius: 12, backgroundShadow: 40 },
      textSegments: [{ id: 't', startTime: 0, endTime: 5, enabled: true, content: 'Same', position: 'center', style: { fontSize: 24, color: '#fff' }, transition: { in: 'none', out: 'none' } }],
    };
    const grid = {};
    for (let x = 10; x < 320; x += 50) for (let y = 10; y < 180; y += 40) grid[`${x},${y}`] = [x, y];
    const preview = await probe(scene, grid);
    const exported = await probe({ ...scene, export: true }, grid);
    for (const k of Object.keys(grid)) assert.ok(near(preview.px[k], exported.px[k].slice(0, 3), 12), `${k}: ${preview.px[k]} vs ${exported.px[k]}`);

    // In a zoom's ramp with motion blur on: the same smear in both.
    const ramp = {
      ...scene, textSegments: [], zoomState: { scale: 1.5, targetX: 100, targetY: 60 },
      zoomRegions: [{ start_time: 1, end_time: 3, target_x: 100, target_y: 60, zoom_level: 2 }],
      motionBlur: { prevTransform: { scale: 1.3, translateX: 0, translateY: 0, timestamp: 1000 - 1000 / 60 }, now: 1000 },
    };
    const still = await probe({ ...ramp, motionBlur: undefined }, grid);
    const smearedPreview = await probe(ramp, grid);
    const smearedExport = await probe({ ...ramp, export: true }, grid);
    for (const k of Object.keys(grid)) assert.ok(near(smearedPreview.px[k], smearedExport.px[k].slice(0, 3), 12), `${k}: ${smearedPreview.px[k]} vs ${smearedExport.px[k]}`);
    // The red half's edge is smeared: red spreads into the blue.
    assert.ok(Math.abs(smearedPreview.redSum - still.redSum) > 2000, `red ${still.redSum} still, ${smearedPreview.redSum} smeared`);
    assert.ok(Math.abs(smearedPreview.redSum - smearedExport.redSum) < 0.01 * smearedPreview.redSum, `red ${smearedPreview.redSum} preview, ${smearedExport.redSum} export`);
  });

  describe('styled thumbnail', () => {
    // The file commands the thumbnail uses, kept in the page so its writes can be read back.
    const run = (args) =>
      page.evaluate(async ({ videoPath, doc, waitMs, assetBase, failWrite }) => {
        const h = window.__vantelorHarness.renderer;
        const calls = [];
        const stored = new Map();
        const files = {
          readText: async (p) => {
            calls.push(['read', p]);
            if (!stored.has(p)) throw 'No such file';
            return stored.get(p);
          },
          write: async (p, bytes) => {
            calls.push(['write', p]);
            if (failWrite) throw 'Failed to write file: No such file or directory';
            stored.set(p, bytes);
          },
          rename: async (a, b) => {
            calls.push(['rename', a, b]);
            stored.set(b, stored.get(a));
            stored.delete(a);
          },
        };
        const assetUrl = assetBase ? (p) => assetBase + encodeURIComponent(p) : undefined;
        const thumb = videoPath.replace(/recording\.mp4$/, 'thumbnail.jpg');
        let error = null;
        try {
          await h.renderStyledThumbnail(videoPath, thumb, doc, undefined, { files, waitMs, assetUrl });
        } catch (e) {
          error = String(e?.message ?? e);
        }
        const jpeg = stored.get(thumb);
        let size = null;
        let pixel = null;
        if (jpeg) {
          const bmp = await createImageBitmap(new Blob([jpeg], { type: 'image/jpeg' }));
          const c = document.createElement('canvas');
          c.width = bmp.width;
          c.height = bmp.height;
          const ctx = c.getContext('2d');
          ctx.drawImage(bmp, 0, 0);
          size = [bmp.width, bmp.height];
          pixel = Array.from(ctx.getImageData(4, 4, 1, 1).data);
        }
        stored.set(videoPath.replace(/recording\.mp4$/, 'v2-project.json'), JSON.stringify(doc));
        const generated = await h.generateStyledThumbnail(videoPath.replace(/recording\.mp4$/, 'missing/recording.mp4'), { files });
        return { error, size, pixel, calls, generated, jpegStart: jpeg ? Array.from(jpeg.slice(0, 2)) : null };
      }, args);

    test('sizes follow the canvas aspect; the background is drawn; the file goes through a temporary name', async () => {
      const doc = { backgroundType: 'color', solidColor: '#ff00ff', padding: 10 };
      const wide = await run({ videoPath: clip, doc: { ...doc, canvasAspectRatio: 'auto' } });
      assert.equal(wide.error, null);
      assert.deepEqual(wide.size, [1280, 720]);
      assert.deepEqual(wide.jpegStart, [0xff, 0xd8]);
      assert.ok(near(wide.pixel, [255, 0, 255], 12), `${wide.pixel}`);
      const thumb = clip.replace(/recording\.mp4$/, 'thumbnail.jpg');
      assert.deepEqual(wide.calls.slice(0, 2), [['write', `${thumb}.tmp`], ['rename', `${thumb}.tmp`, thumb]]);
      // No document beside the video: false, and nothing written.
      assert.equal(wide.generated, false);
      assert.equal(wide.calls.filter((c) => c[0] === 'write').length, 1);
      for (const [aspect, size] of [['9:16', [1280, 2276]], ['1:1', [1280, 1280]], ['4:3', [1280, 960]]]) {
        const r = await run({ videoPath: clip, doc: { ...doc, canvasAspectRatio: aspect } });
        assert.deepEqual(r.size, size, aspect);
      }
    });

    test('failures carry their texts and leave no thumbnail', async () => {
      const missing = await run({ videoPath: join(folder, 'nothing', 'recording.mp4'), doc: {} });
      assert.equal(missing.error, 'Failed to load video metadata');
      // A server that accepts and never answers: the metadata wait times out.
      const sockets = [];
      const hang = createServer((req) => sockets.push(req.socket));
      await new Promise((r) => hang.listen(0, '127.0.0.1', r));
      try {
        const base = `http://127.0.0.1:${hang.address().port}/`;
        const stalled = await run({ videoPath: clip, doc: {}, waitMs: 500, assetBase: base });
        assert.equal(stalled.error, 'Video metadata load timeout');
      } finally {
        sockets.forEach((s) => s.destroy());
        hang.close();
      }
      // The capture folder went away before the write: the write's failure is the result.
      const gone = await run({ videoPath: clip, doc: {}, failWrite: true });
      assert.match(gone.error, /Failed to write file/);
      assert.equal(gone.size, null);
    });
  });
});
