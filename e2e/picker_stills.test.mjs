// The pickers show the screen: with the real X11 capture on the private desktop
// (two monitors side by side), each picker page draws its monitor's still under
// the dim layer, red and blue in place: the bare screen is red, a window on the
// second monitor blue.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, ipc, launchBrowser, startCore } from './harness.mjs';

if (!process.env.DISPLAY) throw new Error('picker stills need an X display (run under scripts/lib/desktop.sh)');
await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;
const work = mkdtempSync(join(tmpdir(), 'vantelor-picker-stills-'));

// The blue window, in root coordinates: on the second monitor.
const BLUE = { x: 2300, y: 300, width: 600, height: 400 };
// What 45 % black over full red or blue leaves of the channel.
const DIMMED = Math.round(255 * 0.55);

async function waitFor(check, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The [r, g, b] of one pixel of a PNG file.
function pixel(file, x, y) {
  const text = execFileSync('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']).toString();
  return text.split(',').map(Number);
}

function near(actual, expected, what) {
  assert.ok(actual.every((v, i) => Math.abs(v - expected[i]) <= 3), `${what}: ${actual} is not ${expected}`);
}

// A window that is all blue but for its frame, placed by the window manager.
function blueWindow() {
  return spawn('xmessage', ['-name', 'vantelor-still-blue', '-bg', '#0000ff', '-fg', '#0000ff', '-bd', '#0000ff',
    '-geometry', `${BLUE.width}x${BLUE.height}+${BLUE.x}+${BLUE.y}`, ' '], { stdio: 'ignore' });
}

// Where the window's inside is on the root once it is on screen.
function viewableAt(name) {
  try {
    const info = execFileSync('xwininfo', ['-name', name], { stdio: ['ignore', 'pipe', 'ignore'] }).toString();
    if (!/Map State: IsViewable/.test(info)) return null;
    const x = Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)[1]);
    const y = Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)[1]);
    return { x, y };
  } catch {
    return null;
  }
}

describe('picker stills on the X11 desktop', () => {
  let core;
  let browser;
  let blue;
  let bluePoint;

  before(async () => {
    execFileSync('xsetroot', ['-solid', '#ff0000']);
    blue = blueWindow();
    const at = await waitFor(() => viewableAt('vantelor-still-blue'), 'the blue window');
    bluePoint = { x: at.x + 50, y: at.y + 50 };
    assert.ok(bluePoint.x >= 1920, `the blue window is on the second monitor (${at.x})`);
    // The pointer on the first monitor's bare screen: no window is hovered.
    execFileSync('xdotool', ['mousemove', '5', '1070']);
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_PLATFORM: 'x11' } });
    browser = await launchBrowser();
  });
  after(async () => {
    blue?.kill();
    await browser?.close();
    await core?.stop();
    execFileSync('xsetroot', ['-solid', '#000000']);
    rmSync(work, { recursive: true, force: true });
  });

  // Each page as its window shows it: the monitor's size, the address it was built with.
  async function pickerShots(open, prefix, ready = async () => {}) {
    await ipc(core, open, { systemAudioEnabled: false });
    const pages = [];
    for (const index of [0, 1]) {
      const w = await waitFor(async () => (await ipc(core, 'test:windows')).find((x) => x.label === `${prefix}-${index}`), `${prefix}-${index}`);
      const context = await browser.newContext({ viewport: { width: w.width, height: w.height } });
      const page = await context.newPage();
      await page.goto(w.url);
      // The still is drawn once its image has loaded.
      await page.waitForFunction(() => {
        const backdrop = document.querySelector('.picker-backdrop');
        const url = backdrop && /url\("(.*)"\)/.exec(backdrop.style.backgroundImage)?.[1];
        if (!url) return false;
        const img = new Image();
        img.src = url;
        return img.complete && img.naturalWidth > 0;
      }, null, { timeout: 20000 });
      await ready(page, index);
      const file = join(work, `${prefix}-${index}.png`);
      await page.screenshot({ path: file });
      if (shots) await page.screenshot({ path: join(shots, `${prefix}-${index}-still.png`) });
      pages.push({ file, context });
    }
    return pages;
  }

  for (const [open, prefix] of [['open_window_picker', 'window-picker'], ['open_area_selector', 'area-selector']]) {
    test(`${prefix}: both monitors' stills under the dim layer`, async () => {
      const [first, second] = await pickerShots(open, prefix);
      near(pixel(first.file, 200, 200), [DIMMED, 0, 0], 'bare screen on the first monitor');
      near(pixel(second.file, 200, 200), [DIMMED, 0, 0], 'bare screen on the second monitor');
      near(pixel(second.file, bluePoint.x - 1920, bluePoint.y), [0, 0, DIMMED], 'the blue window on the second monitor');
      await first.context.close();
      await second.context.close();
    });
  }

  test('monitor picker: the hovered monitor lit, the other dimmed', async () => {
    const [first, second] = await pickerShots('open_monitor_picker', 'monitor-picker', async (page, index) => {
      if (index === 0) await page.getByTestId('monitor-card').waitFor();
    });
    // Lit: not dimmed, only tinted by the highlight.
    const [r, g, b] = pixel(first.file, 200, 200);
    assert.ok(r > DIMMED + 30 && r > g && r > b, `the monitor under the pointer is lit: ${[r, g, b]}`);
    near(pixel(second.file, bluePoint.x - 1920, bluePoint.y), [0, 0, DIMMED], 'the blue window on the other monitor');
    await first.context.close();
    await second.context.close();
  });
});
