// The side panel against the 16.7 ms frame budget: the font picker with 2,000
// system fonts (first render of the open list, and one search keystroke), and
// a slider step from its input event to the preview's next drawn frame, with
// and without motion blur. Runs the real core (VANTELOR_BINARY, its font list
// from a private fontconfig set of 2,000 renamed links to one face) and
// Debian's Chromium.
//   VANTELOR_BINARY=build/vantelor node bench/panels_bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';

const FONTS = Number(process.env.FONTS ?? 2000);
const STEPS = Number(process.env.STEPS ?? 30);
const BUDGET = 1000 / 60;
const face = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

const scratch = mkdtempSync(join(tmpdir(), 'vantelor-panels-bench-'));
mkdirSync(join(scratch, 'fonts'));
let rules = '';
for (let i = 0; i < FONTS; i++) {
  const file = join(scratch, 'fonts', `f${i}.ttf`);
  symlinkSync(face, file);
  const name = `Bench Font ${String(i).padStart(4, '0')}`;
  rules += `<match target="scan"><test name="file"><string>${file}</string></test><edit name="fullname" mode="assign"><string>${name}</string></edit><edit name="family" mode="assign"><string>${name}</string></edit></match>\n`;
}
writeFileSync(join(scratch, 'fonts.conf'), `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><dir>${join(scratch, 'fonts')}</dir><cachedir>${join(scratch, 'cache')}</cachedir>\n${rules}</fontconfig>\n`);

const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', FONTCONFIG_FILE: join(scratch, 'fonts.conf') }, timeoutMs: 60000 });
const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'bench');
mkdirSync(folder, { recursive: true });
const clip = join(folder, 'recording.mp4');
execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=3', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
const browser = await launchBrowser();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
try {
  const { page } = await openWindow(browser, core);
  await page.setViewportSize({ width: 1200, height: 900 });
  await page.goto(core.origin + '/test/panels-harness.html');
  await page.waitForSelector('body[data-harness="ready"]');
  const text = { id: 't1', startTime: 0, endTime: 2, enabled: true, content: 'bench' };
  await page.evaluate((f) => window.__vantelorPanels.load(f), { activeTab: 'text', selection: { text: ['t1'] }, project: { textSegments: [text] } });
  await page.click('[data-testid="toggle_text_advanced_v2"]');
  // The catalogue asks the core each time the picker is shown: wait for it once.
  await page.waitForSelector('[data-testid="font-picker-button"][data-loading="false"]', { timeout: 60000 });

  const picker = await page.evaluate(async () => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const until = async (test) => {
      while (!test()) await frame();
    };
    const opens = [];
    const keys = [];
    let rows = 0;
    for (let round = 0; round < 5; round++) {
      const t0 = performance.now();
      document.querySelector('[data-testid="font-picker-button"]').click();
      await until(() => document.querySelectorAll('[data-testid="font-row"]').length > 0);
      await frame();
      opens.push(performance.now() - t0);
      rows = document.querySelectorAll('[data-testid="font-row"]').length;
      const input = document.querySelector('[data-testid="font-search"]');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const k0 = performance.now();
      setValue.call(input, '7');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await until(() => document.querySelector('[data-testid="font-row"]')?.dataset.name.includes('7'));
      await frame();
      keys.push(performance.now() - k0);
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      await until(() => !document.querySelector('[data-testid="font-list"]'));
    }
    return { opens, keys, rows };
  });

  const sliderStep = async (blur) => {
    await page.evaluate((f) => window.__vantelorPanels.load(f), { activeTab: 'background', videoPath: clip, project: { motionBlur: { enabled: blur, strength: 0.5, samples: 16, shutterAngle: 1 }, padding: 2 } });
    await page.waitForTimeout(300);
    await page.focus('[data-testid="slider-padding"] [role="slider"]');
    const out = [];
    for (let i = 0; i < STEPS; i++) {
      const ms = await page.evaluate(async (key) => {
        const h = window.__vantelorPanels;
        const before = h.frames().count;
        const t0 = performance.now();
        document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
        while (h.frames().count === before) await new Promise((r) => requestAnimationFrame(() => r()));
        return [h.frames().last - t0, h.frames().drawMs];
      }, i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
      out.push(ms);
    }
    return out;
  };
  const plain = await sliderStep(false);
  const blurred = await sliderStep(true);
  const row = (label, ms) => console.log(`${label.padEnd(44)} median ${median(ms).toFixed(1)} ms  (${(median(ms) / BUDGET).toFixed(2)} frame budgets)`);
  const split = (xs) => [xs.map((x) => x[0]), xs.map((x) => x[1])];
  console.log(`font picker with ${FONTS} system fonts, ${picker.rows} font rows built when open`);
  row('  open to first drawn list', picker.opens);
  row('  one search keystroke to drawn list', picker.keys);
  for (const [label, xs] of [['no motion blur', plain], ['motion blur on', blurred]]) {
    const [total, draw] = split(xs);
    row(`slider step to preview frame, ${label}`, total);
    row(`  of which the frame's drawing`, draw);
  }
} finally {
  await browser.close();
  await core.stop();
  rmSync(scratch, { recursive: true, force: true });
}
