// The least a smear made of scaled copies can cost on one thread: the six
// Gaussian-weighted copies of a 1920x1080 frame (text and coloured squares)
// laid over every pixel once, with no rings, under a rounded frame's clip, in
// Debian's headless Chromium as the tests run it. The radial smear draws at
// least this much (each pixel gets every copy of its ring) plus its rings'
// edges; the rest of a preview frame comes on top.
//
//   taskset -c 8-11 node bench/smear_floor.mjs      # ROUNDS (default 12)
import { loadavg } from 'node:os';
import { launchBrowser } from '../e2e/harness.mjs';

const ROUNDS = Number(process.env.ROUNDS ?? 12);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto('about:blank');
  const ms = await page.evaluate(async (rounds) => {
    const W = 1920;
    const H = 1080;
    const out = document.createElement('canvas');
    out.width = W;
    out.height = H;
    document.body.appendChild(out);
    const ctx = out.getContext('2d');
    const frame = document.createElement('canvas');
    frame.width = W + 80;
    frame.height = H + 80;
    const f = frame.getContext('2d');
    for (let y = 0; y < frame.height; y += 20) for (let x = 0; x < frame.width; x += 20) {
      f.fillStyle = `rgb(${x % 255},${y % 255},${(x + y) % 255})`;
      f.fillRect(x, y, 20, 20);
    }
    f.fillStyle = '#000';
    f.font = '14px sans-serif';
    for (let y = 20; y < frame.height; y += 24) f.fillText('The quick brown fox jumps over the lazy dog '.repeat(6), 0, y);
    // The bench's zoom at its fastest: strength 0.024 about (0.3, 0.4), at the middle radius.
    const k = 0.024 * 0.5;
    const cx = 0.3 * W;
    const cy = 0.4 * H;
    let total = 0;
    const layers = [-0.5, -0.3, -0.1, 0.1, 0.3, 0.5].map((t) => {
      total += Math.exp(-8 * t * t);
      return { t, alpha: Math.exp(-8 * t * t) / total };
    });
    const times = [];
    for (let r = 0; r < rounds; r++) {
      const t0 = performance.now();
      ctx.save();
      ctx.beginPath();
      ctx.roundRect(0.5, 0.5, W - 1, H - 1, 16);
      ctx.clip();
      ctx.imageSmoothingQuality = 'low';
      for (const l of layers) {
        const s = 1 / (1 + k * l.t);
        ctx.globalAlpha = l.alpha;
        ctx.setTransform(s, 0, 0, s, cx - cx * s, cy - cy * s);
        ctx.drawImage(frame, -40, -40);
      }
      ctx.restore();
      // The drawing is only done once the canvas is read.
      ctx.getImageData(0, 0, 1, 1);
      times.push(performance.now() - t0);
    }
    return times.slice(2).sort((a, b) => a - b);
  }, ROUNDS);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))].toFixed(1);
  console.log(`six full-frame copies at 1080p: ${at(0)} / ${at(0.5)} / ${at(0.99)} ms (min / median / max of ${ms.length}), load ${loadavg()[0].toFixed(1)}`);
} finally {
  await browser.close();
}
