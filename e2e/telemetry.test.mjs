// Usage events and crash reports of real pages against the real core, with the
// analytics endpoint and the crash-report service played by one loopback HTTPS
// sink: the core reaches it through the test CA, the browser through its flag.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ipc as command, requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';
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

  test('a page traces its load: one pageload transaction of its own trace, paths only, and no replay', async () => {
    const { context, page } = await openWindow(browser, core);
    await page.waitForSelector('#root *');
    const [report] = await sink.waitFor((r) => r.path === '/api/6/envelope/' && r.body.includes('"type":"transaction"') && envelopeEvent(r).transaction === '/', 30000);
    assert.ok(report, 'no transaction reached the sink');
    const [header, item] = report.body.split('\n').slice(0, 2).map((line) => JSON.parse(line));
    const tx = envelopeEvent(report);
    assert.equal(item.type, 'transaction');
    assert.deepEqual([header.trace.sample_rate, header.trace.sampled, header.trace.public_key], ['1', 'true', KEY]);
    assert.equal(tx.contexts.trace.op, 'pageload');
    assert.equal(tx.contexts.trace.trace_id, header.trace.trace_id);
    assert.equal(tx.transaction, '/');
    assert.equal(tx.tags.layer, 'frontend');
    assert.ok(tx.timestamp > tx.start_timestamp, JSON.stringify(tx));
    const ops = new Set(tx.spans.map((s) => s.op));
    assert.ok(ops.has('browser') && ops.has('resource.script'), [...ops].join(' '));
    // The page's address carries the launch token in its query: no part of a query is sent.
    assert.ok(!report.body.includes(core.token) && !tx.spans.some((s) => s.description.includes('?')), report.body);
    assert.equal(sink.requests().filter((r) => r.body.includes('"type":"replay')).length, 0);
    await context.close();
  });

  test("the window picker reports a window gone before its choice as one message, by handle, without its title", async () => {
    await command(core, 'open_window_picker', { micDevice: null, cameraDevice: null, systemAudioEnabled: false });
    const picker = (await command(core, 'test:windows')).find((w) => w.label === 'window-picker-0');
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    // The list names a window the core does not know (the synthetic desktop has
    // none): it is gone by the time it is chosen, so the real check refuses it.
    const title = 'Quarterly numbers - Draft';
    await page.route('**/ipc/get_windows_windows', (route) =>
      route.fulfill({
        status: 200,
        contentType: 'application/json',
        body: JSON.stringify([{ title, class_name: 'Editor', hwnd: 4242, x: 0, y: 0, width: 800, height: 600 }]),
      }),
    );
    await page.goto(picker.url);
    await page.getByTestId('window-card').waitFor();
    await page.getByRole('button', { name: 'Start Recording' }).click();
    const [report] = await sink.waitFor((r) => r.path === '/api/6/envelope/' && r.body.includes('windows_picker_select'), 30000);
    assert.ok(report, 'no stale-window report reached the sink');
    const event = envelopeEvent(report);
    assert.equal(event.level, 'warning');
    assert.deepEqual(event.message, { formatted: 'Window became invalid before selection' });
    assert.deepEqual(event.extra, { hwnd: 4242, title_length: title.length });
    assert.equal(event.tags.context, 'windows_picker_select');
    assert.ok(!report.body.includes('Quarterly'), report.body);
    // The picker stays open for another choice.
    assert.ok((await command(core, 'test:windows')).some((w) => w.label === 'window-picker-0'));
    await command(core, 'close_window_picker');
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
