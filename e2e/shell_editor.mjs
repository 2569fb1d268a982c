// The core on the real Chromium shell with the test control surface on, for
// files that drive its editor window as a user does: the core's transport, the
// page read through test:evaluate, and clicks at a page element's on-screen
// place (xdotool), measured from where the page hears the pointer.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { profileProcesses, startShellCore as startHarnessShellCore } from './harness.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The ceilings only bound a hang: a loaded machine may take long for any step.
export async function until(what, check, ms = 90000) {
  const end = Date.now() + ms;
  for (;;) {
    const got = await check();
    if (got) return got;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The core in `home`, its browser on this desktop, with the test control surface;
// the opener's record counts what was opened or revealed.
export async function startShellCore(home) {
  const opened = join(home, 'opened.jsonl');
  const core = await startHarnessShellCore(home, {
    NO_AT_BRIDGE: '1', VANTELOR_TEST_CONTROL: '1', VANTELOR_OPENER_RECORD: opened,
  });
  async function ipc(name, body = {}, label = 'main') {
    const r = await fetch(`${core.origin}/ipc/${encodeURIComponent(name)}`, {
      method: 'POST',
      headers: { 'X-Vantelor-Token': core.token, 'X-Vantelor-Window': label, 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    const text = await r.text();
    if (r.status !== 200) throw new Error(`${name}: ${r.status} ${text}`);
    return text ? JSON.parse(text) : null;
  }
  // A page still loading may not answer: a wait asks again.
  const evaluate = (label, expression) => ipc('test:evaluate', { label, expression }).catch(() => null);
  const openedCount = () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean).length : 0);
  const { child, exited } = core;
  return {
    child, exited, ipc, evaluate, openedCount, log: core.log,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 20000);
      await exited;
      clearTimeout(timer);
    },
  };
}

// Agreed terms and the main window, as after a first launch.
export async function throughTerms(core) {
  await until('the core to serve', () => core.log().includes('[SHELL] Serving on'));
  await until('the terms page', async () => (await core.evaluate('terms', 'document.readyState')) === 'complete');
  await core.ipc('save_terms_agreement', {}, 'terms');
  await core.ipc('open_main_window_from_terms', {}, 'terms');
  await until('the main page', async () => (await core.evaluate('main', 'document.readyState')) === 'complete');
}

// A page element's box in page coordinates, once it is laid out.
export const rectOf = (core, label, selector) => core.evaluate(label, `(() => { const b = document.querySelector(${JSON.stringify(selector)})?.getBoundingClientRect(); return b && b.width > 0 ? { x: b.x, y: b.y, width: b.width, height: b.height } : null; })()`);

// Page coordinates to screen ones, measured: the page hears where the pointer
// is. At the editor preview's centre, which no other window covers (main sits
// top left).
export async function pageOrigin(core, label) {
  await until('the page to listen to the pointer', () => core.evaluate(label, `(() => { window.__pointerAt = null; addEventListener('pointermove', (e) => { window.__pointerAt = { x: e.clientX, y: e.clientY }; }, true); return true; })()`));
  const stage = await until('the preview area', () => core.evaluate(label, `(() => { const b = document.querySelector('.editor-stage')?.getBoundingClientRect(); return b && { x: Math.round(b.x + b.width / 2), y: Math.round(b.y + b.height / 2), sx: screenX, sy: screenY }; })()`));
  let seen = null;
  for (let i = 0; i < 3 && !seen; i++) {
    execFileSync('xdotool', ['mousemove', '--sync', String(stage.sx + stage.x + i), String(stage.sy + stage.y + i)]);
    seen = await until('the pointer over the page', () => core.evaluate(label, 'window.__pointerAt'), 10000).catch(() => null);
  }
  if (!seen) throw new Error('the page never saw the pointer');
  const [x, y] = execFileSync('xdotool', ['getmouselocation', '--shell'], { encoding: 'utf8' }).match(/X=(\d+)\nY=(\d+)/).slice(1).map(Number);
  return { x: x - seen.x, y: y - seen.y };
}

// A click at a point of the element (fractions of its box), where it is on screen.
export async function clickOn(core, label, origin, selector, at = { fx: 0.5, fy: 0.5 }) {
  const r = await until(`${selector} on screen`, () => rectOf(core, label, selector));
  const x = Math.round(origin.x + r.x + r.width * at.fx), y = Math.round(origin.y + r.y + r.height * at.fy);
  execFileSync('xdotool', ['mousemove', '--sync', String(x), String(y)]);
  execFileSync('xdotool', ['click', '1']);
}

// Whether the editor plays, its clock's text and the notice it shows.
export const playState = (core, label) => core.evaluate(label, `(() => ({
  playing: document.querySelector('[data-testid=toolbar-play]')?.dataset.playing === 'true',
  clock: document.querySelector('.timeline-clock span')?.textContent ?? '',
  notice: document.querySelector('[data-testid=editor-notice]')?.dataset.notice ?? null,
}))()`);

// The core stopped, whatever of its browser outlived it ended, its home removed.
export async function endShellCore(core, home) {
  await core.stop();
  for (const pid of profileProcesses(join(home, '.local/share/Vantelor/chromium-profile'))) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // ended meanwhile
    }
  }
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
