// The application screens, timed against the real core (headless shell) with
// pages in Debian's Chromium. Run by hand from e2e/ (it uses that harness):
//   cd e2e && VANTELOR_BINARY=../build/vantelor node ../bench/screens_bench.mjs
// Under the test desktop (DISPLAY + PulseAudio) the system-audio preview
// meters the real sink monitor; otherwise the synthetic backend's.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { chromium } from '../e2e/node_modules/playwright-core/index.mjs';
import { startCore } from '../e2e/harness.mjs';

const TITLEBAR_WAIT_MS = 3000;
const PREVIEW_SECONDS = Number(process.env.PREVIEW_SECONDS ?? 20);
const RUNS = Number(process.env.RUNS ?? 5);

async function control(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  return res.ok ? JSON.parse((await res.text()) || 'null') : null;
}

async function until(check) {
  for (;;) {
    const v = await check();
    if (v) return v;
    await new Promise((r) => setTimeout(r, 5));
  }
}

// A home whose agreement is on file, so start-up builds the main window.
function agreedConfig() {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-bench-config-'));
  mkdirSync(join(home, 'Vantelor'), { recursive: true });
  const record = { version: 'v1', agreed_at: '2026-01-01T00:00:00Z', app_version: '1.0.6', platform: 'linux' };
  writeFileSync(join(home, 'Vantelor', 'terms-agreed.json'), JSON.stringify(record, null, 2));
  return home;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const cpuSeconds = (pid) => {
  const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / 100;
};

const env = (runtime) => ({
  VANTELOR_TEST_CONTROL: '1',
  XDG_RUNTIME_DIR: runtime,
  XDG_CONFIG_HOME: mkdtempSync(join(runtime, 'config-')),
  ...(process.env.DISPLAY ? { VANTELOR_PLATFORM: 'x11' } : {}),
});

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
});
const runtime = mkdtempSync(join(tmpdir(), 'vantelor-bench-'));

// 1. Core start to the main window's capture section, with an agreement on file.
const startTimes = [];
for (let i = 0; i < RUNS; i++) {
  const home = agreedConfig();
  const t0 = performance.now();
  const core = await startCore({ env: { ...env(runtime), XDG_CONFIG_HOME: home } });
  const main = await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'main'));
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(main.url);
  await page.waitForSelector('.capture-section .capture-mode-btn');
  startTimes.push(performance.now() - t0);
  await ctx.close();
  await core.stop();
  rmSync(home, { recursive: true, force: true });
}

// 2. "I Agree" to the main window shown.
const agreeTimes = [];
for (let i = 0; i < RUNS; i++) {
  const core = await startCore({ env: env(runtime) });
  const terms = await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'terms'));
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(terms.url);
  await page.waitForSelector('.terms-agree-btn');
  const t0 = performance.now();
  await page.click('.terms-agree-btn');
  const main = await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'main'));
  const mainPage = await ctx.newPage();
  await mainPage.goto(main.url);
  await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'main' && w.visible));
  agreeTimes.push(performance.now() - t0);
  await ctx.close();
  await core.stop();
}

console.log(`core start -> capture section: ${startTimes.map((t) => t.toFixed(0)).join(', ')} ms; ` +
  `ratio to the ${TITLEBAR_WAIT_MS} ms title-bar wait: ${(median(startTimes) / TITLEBAR_WAIT_MS).toFixed(3)}`);
console.log(`"I Agree" -> main shown: median ${median(agreeTimes).toFixed(0)} ms over ${agreeTimes.length} runs`);

// 3. CPU of the page's microphone preview vs the core's system-audio preview.
{
  const core = await startCore({ env: env(runtime) });
  const terms = await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'terms'));
  const ctx = await browser.newContext();
  const tp = await ctx.newPage();
  await tp.goto(terms.url);
  await tp.click('.terms-agree-btn');
  const main = await until(async () => (await control(core, 'test:windows'))?.find((w) => w.label === 'main'));
  const page = await ctx.newPage();
  await page.goto(main.url);
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  const pageCpu = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  await page.click('[data-testid=mic-toggle]');
  await page.locator('[data-testid=mic-menu] [role=menuitemcheckbox]').nth(1).click();
  await page.waitForTimeout(1000);
  const m0 = await pageCpu();
  await page.waitForTimeout(PREVIEW_SECONDS * 1000);
  const mic = (await pageCpu()) - m0;
  await page.click('[data-testid=mic-toggle]');
  await page.locator('[data-testid=mic-menu] [role=menuitemcheckbox]').nth(0).click();

  const coreProc = core.pid;
  await page.click('[data-testid=system-audio-toggle]');
  await page.waitForTimeout(1000);
  const c0 = cpuSeconds(coreProc);
  await page.waitForTimeout(PREVIEW_SECONDS * 1000);
  const sys = cpuSeconds(coreProc) - c0;
  const perMin = (s) => (s * 60) / PREVIEW_SECONDS;
  console.log(`microphone preview (page main thread): ${perMin(mic).toFixed(2)} CPU s/min; ` +
    `system-audio preview (whole core): ${perMin(sys).toFixed(2)} CPU s/min; ratio ${(mic / Math.max(sys, 1e-6)).toFixed(2)}`);
  await ctx.close();
  await core.stop();
}

await browser.close();
rmSync(runtime, { recursive: true, force: true });
