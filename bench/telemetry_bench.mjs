// Usage events from a real page through the real core to the loopback HTTPS
// sink: one event's round trip (page -> core -> sink -> answer), and a flush of
// 500 queued events. Run by hand from e2e/ (it uses that harness):
//   cd e2e && VANTELOR_BINARY=../build/vantelor node ../bench/telemetry_bench.mjs
import { performance } from 'node:perf_hooks';
import { launchBrowser, startCore } from '../e2e/harness.mjs';
import { startHttpsSink } from '../e2e/https_sink.mjs';

const EVENTS = Number(process.env.EVENTS ?? 200);
const QUEUED = Number(process.env.QUEUED ?? 500);

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

const sink = await startHttpsSink();
const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_CA_FILE: sink.caFile, VANTELOR_GA4_ENDPOINT: sink.base } });
const browser = await launchBrowser({ args: sink.browserArgs });
try {
  const context = await browser.newContext();
  const boot = await context.newPage();
  await boot.goto(`${core.origin}/?vantelor_token=${core.token}&label=main`, { waitUntil: 'commit' });
  await boot.close();
  const page = await context.newPage();
  await page.goto(`${core.origin}/test/analytics-harness.html`);
  await page.waitForFunction(() => window.analyticsHarness !== undefined);
  await page.evaluate(() => window.analyticsHarness.start('G-BENCH00001', 'bench'));

  const times = await page.evaluate(async (n) => {
    const out = [];
    for (let i = 0; i < n; i++) {
      const t = performance.now();
      await window.analyticsHarness.track('bench_event', { i });
      out.push(performance.now() - t);
    }
    return out;
  }, EVENTS);
  times.sort((a, b) => a - b);
  console.log(`event round trip (${EVENTS}): median ${quantile(times, 0.5).toFixed(1)} ms, p99 ${quantile(times, 0.99).toFixed(1)} ms`);

  const names = Array.from({ length: QUEUED }, (_, i) => `queued_${i}`);
  await page.evaluate((n) => window.analyticsHarness.fillQueue(n), names);
  const t = performance.now();
  await page.evaluate(() => window.analyticsHarness.flush());
  const ms = performance.now() - t;
  const left = await page.evaluate(() => window.analyticsHarness.queue());
  console.log(`flush of ${QUEUED} queued events: ${(ms / 1000).toFixed(2)} s (${(ms / QUEUED).toFixed(1)} ms each), left: ${left ?? 'none'}`);
} finally {
  await browser.close();
  await core.stop();
  sink.stop();
}
