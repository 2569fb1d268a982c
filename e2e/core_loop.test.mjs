// The whole road: a page served from the embedded table calls a command over the
// transport, hears an event, and plays a capture through the asset protocol.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildHasFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';

// A build without the front end fails here rather than passing on skipped pages.
const embedsFrontEnd = await buildHasFrontEnd();
test('the build embeds the front end', () => {
  assert.ok(embedsFrontEnd, 'this build embeds no front end (ui/dist was missing when the core was built)');
});

describe('page to core', () => {
  let core;
  let browser;
  let page;
  let response;

  before(async () => {
    core = await startCore();
    browser = await launchBrowser();
    ({ page, response } = await openWindow(browser, core));
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
  });

  test('the bootstrap address sets the cookie and lands on the page without the token', async () => {
    assert.equal(response.status(), 200);
    assert.equal(response.headers()['content-type'], 'text/html');
    assert.match(response.headers()['content-security-policy'], /script-src 'self'/);
    const url = new URL(page.url());
    assert.equal(url.searchParams.get('vantelor_token'), null);
    assert.equal(url.searchParams.get('label'), 'main');
    // HttpOnly: the page's scripts never see the token.
    assert.ok(!(await page.evaluate(() => document.cookie)).includes(core.token));
  });

  test('a command called from the page answers', async () => {
    const displays = await page.evaluate(() =>
      fetch('/ipc/get_all_displays', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: '{}',
      }).then(async (r) => ({ status: r.status, body: await r.json() })),
    );
    assert.equal(displays.status, 200);
    assert.ok(Array.isArray(displays.body) && displays.body.length > 0, JSON.stringify(displays.body));
    for (const d of displays.body) {
      assert.equal(typeof d.width, 'number');
      assert.equal(typeof d.height, 'number');
    }
    const missing = await page.evaluate(() =>
      fetch('/ipc/no_such_command', { method: 'POST', body: '{}' }).then(async (r) => [r.status, await r.json()]),
    );
    assert.deepEqual(missing, [404, 'Command no_such_command not found']);
  });

  test('an event emitted by a page comes back over /events', async () => {
    const heard = await page.evaluate(
      () =>
        new Promise((resolve, reject) => {
          const ws = new WebSocket(`ws://${location.host}/events?label=main`);
          const timer = setTimeout(() => reject(new Error('no event within 5 s')), 5000);
          ws.onerror = () => reject(new Error('WebSocket failed'));
          ws.onopen = () => ws.send(JSON.stringify({ type: 'emit', event: 'language-changed', payload: 'de' }));
          ws.onmessage = (m) => {
            const msg = JSON.parse(m.data);
            if (msg.event !== 'language-changed') return;
            clearTimeout(timer);
            ws.close();
            resolve(msg);
          };
        }),
    );
    assert.deepEqual(heard, { event: 'language-changed', payload: 'de' });
  });

  test('a capture under the recordings root plays through the asset protocol', async () => {
    const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', 'Capture 1 é');
    mkdirSync(folder, { recursive: true });
    const file = join(folder, 'recording.mp4');
    execFileSync('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i',
      'testsrc2=size=320x240:rate=30:duration=2', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', file]);
    const result = await page.evaluate(async (path) => {
      const video = document.createElement('video');
      video.crossOrigin = 'anonymous';
      video.muted = true;
      video.src = '/asset/' + encodeURIComponent(path);
      await new Promise((resolve, reject) => {
        video.onloadeddata = resolve;
        video.onerror = () => reject(new Error('video error ' + video.error?.code));
      });
      // An untainted canvas proves the cross-origin answer carried our origin.
      const canvas = document.createElement('canvas');
      canvas.width = 32;
      canvas.height = 24;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(video, 0, 0, 32, 24);
      const pixels = ctx.getImageData(0, 0, 32, 24).data.length;
      return { duration: video.duration, width: video.videoWidth, pixels };
    }, file);
    assert.equal(result.width, 320);
    assert.ok(Math.abs(result.duration - 2) < 0.2, `duration ${result.duration}`);
    assert.equal(result.pixels, 32 * 24 * 4);
  });

  test('the asset protocol refuses files outside its scope', async () => {
    const statuses = await page.evaluate(async () => {
      const get = (p) => fetch('/asset/' + encodeURIComponent(p)).then((r) => r.status);
      return [await get('/etc/passwd'), await get('/etc/../etc/passwd')];
    });
    assert.deepEqual(statuses, [403, 403]);
  });
});

test('requests without the token touch nothing', async () => {
  const core = await startCore();
  try {
    const res = await fetch(`${core.origin}/ipc/get_all_displays`, { method: 'POST', body: '{}' });
    assert.equal(res.status, 403);
    const page = await fetch(`${core.origin}/`);
    assert.equal(page.status, 403);
  } finally {
    await core.stop();
  }
});
