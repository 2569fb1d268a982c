// Usage events and crash reports of real pages against the real core, with the
// analytics endpoint and the crash-report service played by one loopback HTTPS
// sink: the core reaches it through the test CA, the browser through its flag.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';
import { envelopeEvent, startHttpsSink } from './https_sink.mjs';

await requireFrontEnd();
const HARNESS = '/test/analytics-harness.html';
const KEY = '0123456789abcdef0123456789abcdef';

// The bootstrap address gives the context the core's cookie. It is asked for
// outside a page: the app page it leads to is not needed here, and a page closed
// while it still loads may never close.
async function harnessContext(browser, core) {
  const context = await browser.newContext();
  const answer = await context.request.get(`${core.origin}/?vantelor_token=${core.token}&label=main`, { maxRedirects: 0 });
  assert.ok(answer.headers()['set-cookie'], `the bootstrap answered ${answer.status()} without a cookie`);
  return { context };
}

async function harnessPage(context, core) {
  const page = await context.newPage();
  await page.goto(core.origin + HARNESS);
  await page.waitForFunction(() => window.analyticsHarness !== undefined);
  return page;
}

const ipc = (core, name) =>
  core
    .fetch(`/ipc/${name}`, { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Vantelor-Window': 'main' }, body: '{}' })
    .then((r) => r.json());

describe('telemetry of the pages', () => {
  let sink;
  let core;
  let browser;
  let dsn;

  before(async () => {
    sink = await startHttpsSink();
    dsn = `https://${KEY}@127.0.0.1:${sink.port}/6`;
    core = await startCore({
      env: {
        VANTELOR_TEST_CONTROL: '1',
        VANTELOR_CA_FILE: sink.caFile,
        VANTELOR_GA4_ENDPOINT: sink.base,
        VANTELOR_CRASH_ENDPOINT: dsn,
        VITE_GA4_API_SECRET: 'core-only-secret',
        VITE_GA4_MEASUREMENT_ID: 'G-CORE00001',
      },
    });
    browser = await launchBrowser({ args: sink.browserArgs });
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    sink?.stop();
  });

  test('the core hands its crash endpoint to the pages and lets them reach it', async () => {
    assert.equal(await ipc(core, 'plugin:app|crash_endpoint'), dsn);
    const csp = (await core.fetch('/')).headers.get('content-security-policy');
    const connect = csp.split(';').find((d) => d.trim().startsWith('connect-src'));
    assert.ok(connect.includes(`https://127.0.0.1:${sink.port}`), connect);
    assert.ok(!connect.includes(KEY), 'the origin carries no key');
  });

  test('a page sends through the core, which sends to its own property with its own secret', async () => {
    const { context } = await harnessContext(browser, core);
    const page = await harnessPage(context, core);
    await page.evaluate(() => window.analyticsHarness.start('G-PAGEONLY01', 'seed-1'));
    await page.evaluate(() => window.analyticsHarness.track('click_button', { screen_name: 'main', element_id: 'b' }));
    const [request] = await sink.waitFor((r) => r.path === '/mp/collect' && r.body.includes('"element_id":"b"'));
    assert.equal(request.query, 'measurement_id=G-CORE00001&api_secret=core-only-secret');
    const body = JSON.parse(request.body);
    assert.deepEqual(body.events, [{ name: 'click_button', params: { screen_name: 'main', element_id: 'b', engagement_time_msec: 100 } }]);
    assert.equal(await page.evaluate(() => window.analyticsHarness.queue()), null);
    await context.close();
  });

  test('an error status counts as sent: nothing is queued', async () => {
    const { context } = await harnessContext(browser, core);
    const page = await harnessPage(context, core);
    await page.evaluate(() => window.analyticsHarness.start('G-PAGEONLY02', 'seed-2'));
    await page.evaluate(() => window.analyticsHarness.track('status-500', {}));
    assert.equal((await sink.waitFor((r) => r.body.includes('"status-500"'))).length, 1);
    assert.equal(await page.evaluate(() => window.analyticsHarness.queue()), null);
    await context.close();
  });

  test('two pages flushing one queue at once send each entry once', async () => {
    const { context } = await harnessContext(browser, core);
    const [first, second] = [await harnessPage(context, core), await harnessPage(context, core)];
    for (const page of [first, second]) await page.evaluate(() => window.analyticsHarness.start('G-TWOPAGES01', 'seed-3'));
    const names = Array.from({ length: 12 }, (_, i) => `queued_${i}`);
    await first.evaluate((n) => window.analyticsHarness.fillQueue(n), names);
    await Promise.all([first, second].map((p) => p.evaluate(() => window.analyticsHarness.flush())));
    const sent = sink
      .requests()
      .filter((r) => r.path === '/mp/collect')
      .map((r) => JSON.parse(r.body).events[0].name)
      .filter((name) => name.startsWith('queued_'));
    assert.deepEqual(sent, names);
    assert.equal(await second.evaluate(() => window.analyticsHarness.queue()), null);
    await context.close();
  });

  test('page reports carry the layer and context tags; the close-abort message is dropped', async () => {
    const { context } = await harnessContext(browser, core);
    const page = await harnessPage(context, core);
    await page.waitForFunction(() => window.analyticsHarness.crashActive());
    await page.evaluate(() => {
      window.analyticsHarness.reportError('AbortError: Close called', 'media_close');
      window.analyticsHarness.reportError('probe from the harness', 'harness_probe');
    });
    const [report] = await sink.waitFor((r) => r.path === '/api/6/envelope/' && r.body.includes('harness_probe'));
    assert.ok(report.query.includes(`sentry_key=${KEY}`));
    const event = envelopeEvent(report);
    assert.equal(event.environment, 'production');
    assert.deepEqual(event.tags, { layer: 'frontend', context: 'harness_probe' });
    assert.equal(event.user, undefined, 'only the main page sets a user');
    assert.equal(sink.requests().filter((r) => r.body.includes('Close called')).length, 0);
    await context.close();
  });

  test("the main page's reports carry the device as their user", async () => {
    const deviceId = await ipc(core, 'get_device_identifier');
    const { context, page } = await openWindow(browser, core);
    await page.waitForSelector('#root *');
    let event;
    for (let attempt = 0; attempt < 20 && !event?.user; attempt++) {
      const marker = `main page probe ${attempt}`;
      await page.evaluate((m) => setTimeout(() => { throw new Error(m); }), marker);
      const [report] = await sink.waitFor((r) => r.body.includes(marker), 5000);
      event = report && envelopeEvent(report);
    }
    assert.deepEqual(event.user, { id: deviceId, device_id: deviceId, platform: 'linux', os_version: event.user.os_version, app_version: '1.0.6' });
    assert.equal(event.tags.layer, 'frontend');
    assert.equal(event.tags.app_version, '1.0.6');
    await context.close();
  });
});

describe('telemetry with the peers out of reach', () => {
  test('no crash endpoint keeps the pages inactive; a sink that is down queues the event and reports it', async () => {
    const sink = await startHttpsSink();
    const down = await startCore({
      env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_CRASH_ENDPOINT: '', VANTELOR_GA4_ENDPOINT: 'https://127.0.0.1:9', VANTELOR_CA_FILE: sink.caFile },
    });
    const browser = await launchBrowser({ args: sink.browserArgs });
    try {
      assert.equal(await ipc(down, 'plugin:app|crash_endpoint'), '');
      const csp = (await down.fetch('/')).headers.get('content-security-policy');
      assert.ok(!csp.includes('https://127.0.0.1'), csp);
      const { context } = await harnessContext(browser, down);
      const page = await harnessPage(context, down);
      await page.evaluate(() => window.analyticsHarness.start('G-NOBODYHOME', 'seed-4'));
      await page.evaluate(() => window.analyticsHarness.track('click_button', { element_id: 'x' }));
      const queued = JSON.parse(await page.evaluate(() => window.analyticsHarness.queue()));
      assert.deepEqual(queued.map((e) => [e.name, e.params.engagement_time_msec]), [['click_button', 100]]);
      assert.equal(await page.evaluate(() => window.analyticsHarness.crashActive()), false);
    } finally {
      await browser.close();
      await down.stop();
      sink.stop();
    }
  });
});
