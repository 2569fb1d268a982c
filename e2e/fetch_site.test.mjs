// The asset route in a real browser that holds the core's cookie: the core's own
// page and an address typed into the bar load a capture's still, while a page on
// another port of 127.0.0.1 (the same site to the browser, so the cookie goes with
// its image loads) learns nothing, not even whether a file exists.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { freePort, launchBrowser, openWindow, startCore } from './harness.mjs';

let core;
let browser;
let context;
let page;
let other;
let otherPort;
let still;

const assetPath = (file) => `/asset/${encodeURIComponent(file)}`;

before(async () => {
  core = await startCore();
  const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'site');
  mkdirSync(folder, { recursive: true });
  still = join(folder, 'thumbnail.jpg');
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=48x32', '-frames:v', '1', still]);
  browser = await launchBrowser();
  ({ context, page } = await openWindow(browser, core));
  otherPort = await freePort();
  // The other page tries the still and a missing file as images, and reports what loaded.
  other = createServer((req, res) => {
    const probe = (src) => `new Promise((r) => { const i = new Image(); i.onload = () => r(i.naturalWidth);
      i.onerror = () => r('refused'); i.src = ${JSON.stringify(src)}; })`;
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(`<script>window.probed = Promise.all([
      ${probe(core.origin + assetPath(still))}, ${probe(core.origin + assetPath(still + '.missing'))}]);</script>`);
  });
  await new Promise((resolve) => other.listen(otherPort, '127.0.0.1', resolve));
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (other ? other.close(resolve) : resolve()));
  await core?.stop();
});

test("the core's own page and a typed address load the still", async () => {
  const width = await page.evaluate(
    (src) => new Promise((r) => { const i = new Image(); i.onload = () => r(i.naturalWidth); i.onerror = () => r(0); i.src = src; }),
    assetPath(still),
  );
  assert.equal(width, 48);
  const typed = await context.newPage();
  const response = await typed.goto(core.origin + assetPath(still));
  assert.equal(response.status(), 200);
  await typed.close();
});

test('a page on another port of 127.0.0.1 is refused the still and the missing file alike', async () => {
  const foreign = await context.newPage();
  const refusals = [];
  foreign.on('response', (r) => {
    if (r.url().startsWith(core.origin)) refusals.push(r.status());
  });
  await foreign.goto(`http://127.0.0.1:${otherPort}/`);
  const probed = await foreign.evaluate(() => window.probed);
  assert.deepEqual(probed, ['refused', 'refused']);
  assert.deepEqual(refusals, [403, 403]);
  await foreign.close();
});
