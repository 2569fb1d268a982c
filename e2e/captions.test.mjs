// The captions tab on its own test page against the real core: the model
// downloaded from a loopback HTTPS hub (a test CA the core trusts), the capture's
// microphone track transcribed by the real engine with a generated model (random
// weights: it runs, but its text is noise), the captions following the cuts, and
// both ways of placing them as text overlays.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, launchBrowser, openWindow, startCore } from './harness.mjs';

await requireFrontEnd();
const HARNESS = '/test/captions-harness.html?label=editor-1';
const TOOLS = fileURLToPath(new URL('../tests/captions/', import.meta.url));
const SHOTS = process.env.VANTELOR_SCREENSHOTS;

const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

async function startHub(dir) {
  execFileSync(join(TOOLS, 'make_test_ca.sh'), [join(dir, 'tls')]);
  mkdirSync(join(dir, 'root'), { recursive: true });
  const portFile = join(dir, 'port');
  const child = spawn('python3', [join(TOOLS, 'model_hub.py'), join(dir, 'root'), join(dir, 'tls/hub.pem'), join(dir, 'tls/hub.key'), portFile], {
    stdio: 'ignore',
  });
  for (let i = 0; i < 1200 && !existsSync(portFile); i++) await new Promise((r) => setTimeout(r, 50));
  const port = readFileSync(portFile, 'utf8');
  return {
    host: `127.0.0.1:${port}`,
    ca: join(dir, 'tls/ca.pem'),
    serve: (name, path, mode = '') => {
      writeFileSync(join(dir, 'root', name), readFileSync(path));
      const modeFile = join(dir, 'root', `${name}.mode`);
      if (mode) writeFileSync(modeFile, mode);
      else rmSync(modeFile, { force: true });
    },
    requests: () => (existsSync(join(dir, 'root/requests.log')) ? readFileSync(join(dir, 'root/requests.log'), 'utf8').trim().split('\n') : []),
    stop: () => child.kill('SIGTERM'),
  };
}

describe('captions tab', () => {
  let dir;
  let hub;
  let core;
  let browser;
  let page;
  let recordingDir;

  const ranges = (...r) => r.map(([id, sourceStart, sourceEnd, startTime, endTime]) => ({ id, sourceStart, sourceEnd, startTime, endTime }));
  const setProps = (props) => page.evaluate((p) => window.__vantelorCaptions.set(p), props);
  const props = () => page.evaluate(() => window.__vantelorCaptions.props());
  const shot = async (name) => {
    if (SHOTS) await page.screenshot({ path: join(SHOTS, `${name}.png`) });
  };

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'vantelor-captions-'));
    execFileSync('python3', [join(TOOLS, 'make_tiny_models.py'), join(dir, 'models')]);
    recordingDir = join(dir, 'capture');
    mkdirSync(recordingDir);
    execFileSync('espeak-ng', ['-w', join(recordingDir, 'mic_audio.wav'), 'Captions come from the microphone track.']);
    hub = await startHub(dir);
    const model = join(dir, 'models/tiny-whisper.bin');
    core = await startCore({
      env: {
        VANTELOR_TEST_CONTROL: '1',
        LOCALAPPDATA: join(dir, 'local'),
        GGML_NO_BACKTRACE: '1',
        VANTELOR_WHISPER_HUB_HOST: hub.host,
        VANTELOR_CA_FILE: hub.ca,
        VANTELOR_WHISPER_SMALL_SHA256: sha256(model),
        VANTELOR_WHISPER_SMALL_SIZE: String(readFileSync(model).length),
      },
    });
    browser = await launchBrowser();
    ({ page } = await openWindow(browser, core, { label: 'editor-1' }));
    await page.setViewportSize({ width: 340, height: 760 });
    await page.goto(core.origin + HARNESS);
    await page.waitForSelector('body[data-harness="ready"]');
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    hub?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('shows only a notice without a microphone track, the full tab while unknown', async () => {
    await setProps({ hasMicAudio: false });
    await page.waitForSelector('[data-captions="no-mic"]');
    assert.match(await page.textContent('[data-captions="no-mic"]'), /No microphone audio/);
    await shot('captions-no-mic');
    await setProps({ hasMicAudio: null });
    await page.waitForSelector('[data-captions="ready"]');
    assert.match(await page.textContent('[data-captions="ready"]'), /First use requires model download\./);
    await shot('captions-no-model-en');
    await page.evaluate(() => window.__vantelorCaptions.language('de'));
    await page.waitForFunction(() => document.body.textContent.includes('KI-Modell wählen'));
    await shot('captions-no-model-de');
    await page.evaluate(() => window.__vantelorCaptions.language('en'));
    await page.waitForFunction(() => document.body.textContent.includes('Select AI Model'));
  });

  test('a failed download says why in the user\'s words and stops the run', async () => {
    hub.serve('ggml-small.bin', join(dir, 'models/tiny-whisper.bin'), '404');
    await setProps({ recordingDir, hasMicAudio: true, keptRanges: ranges(['a', 0, 60, 0, 60]) });
    await page.click('[data-action="generate"]');
    await page.waitForSelector('[role="alert"]');
    assert.equal(
      await page.textContent('[role="alert"]'),
      'The speech model could not be downloaded; check the internet connection and try again',
    );
    await shot('captions-download-error');
    assert.equal(await page.locator('.caption-row').count(), 0);
  });

  test('a download that does not match its pin is refused without file names or digests', async () => {
    const wrong = join(dir, 'models/wrong-small.bin');
    const bytes = readFileSync(join(dir, 'models/tiny-whisper.bin'));
    bytes[1000] ^= 1;
    writeFileSync(wrong, bytes);
    hub.serve('ggml-small.bin', wrong);
    await page.click('[data-action="generate"]');
    await page.waitForSelector('[data-captions-error="unverified"]');
    assert.equal(await page.textContent('[role="alert"]'), 'The speech model could not be verified; try downloading it again');
    assert.equal(existsSync(join(dir, 'local/Vantelor/whisper/ggml-small.bin')), false);
  });

  test('generate downloads the model first, then lists the captions', async () => {
    hub.serve('ggml-small.bin', join(dir, 'models/tiny-whisper.bin'), 'slow');
    await page.click('[data-action="generate"]');
    await page.waitForSelector('[data-captions-progress="download"]');
    assert.equal(await page.locator('[role="alert"]').count(), 0);
    await page.waitForFunction(() => !document.body.textContent.includes('Downloading AI model... 0%'));
    await shot('captions-downloading');
    await page.waitForSelector('.caption-row', { timeout: 120000 });
    assert.equal(hub.requests().filter((r) => r.endsWith('/ggml-small.bin')).length, 3); // the 404, the altered file, then this one
    assert.ok(existsSync(join(dir, 'local/Vantelor/whisper/ggml-small.bin')));
    assert.match(await page.textContent('[data-action="generate"]'), /Regenerate Captions/);
    await shot('captions-result');
    const status = await core.fetch('/ipc/get_whisper_models_status', { method: 'POST', body: '{}' }).then((r) => r.json());
    assert.equal(status[0].installed, true);
  });

  test('a cut over a caption excludes it, and restoring the cut brings it back', async () => {
    const rows = await page.locator('.caption-row').count();
    const one = rows === 1;
    assert.equal(await page.textContent('[data-captions="row-count"]'), one ? '1 segment' : `${rows} segments`);
    assert.equal(await page.textContent('[data-captions="apply-info"]'), one ? '1 caption will be added' : `${rows} captions will be added`);
    // Cut out source 0–20 s: every generated caption starts inside it.
    await setProps({ keptRanges: ranges(['b', 20, 60, 0, 40]) });
    await page.waitForSelector('[data-captions="mapping-warning"]');
    assert.equal(await page.textContent('[data-captions="mapping-warning"]'), `${rows} of ${rows} captions are in deleted sections and will be excluded`);
    assert.equal(await page.textContent('[data-captions="apply-info"]'), '0 captions will be added');
    assert.equal(await page.locator('.caption-row-excluded').count(), rows);
    assert.equal(await page.isDisabled('[data-action="apply"]'), true);
    await shot('captions-excluded');
    // The badge reads the same in every language.
    await page.evaluate(() => window.__vantelorCaptions.language('ja'));
    await page.waitForFunction(() => document.querySelector('[data-captions="row-count"]')?.textContent?.includes('個のセグメント'));
    assert.equal(await page.textContent('.caption-excluded-badge'), 'Excluded');
    await shot('captions-excluded-ja');
    await page.evaluate(() => window.__vantelorCaptions.language('en'));
    await setProps({ keptRanges: ranges(['a', 0, 60, 0, 60]) });
    await page.waitForSelector('[data-captions="mapping-warning"]', { state: 'detached' });
    assert.equal(await page.locator('.caption-row-excluded').count(), 0);
  });

  test('apply replaces every text overlay or adds beside them', async () => {
    const handMade = { id: 'mine', startTime: 0, endTime: 1, enabled: true, content: 'hand made' };
    await page.locator('.caption-row').first().click();
    await page.fill('.caption-edit', 'Edited caption');
    await page.keyboard.press('Enter');
    await page.waitForSelector('text=Edited caption');
    await setProps({ textSegments: [handMade] });
    await page.click('[data-action="apply"]');
    let overlays = (await props()).textSegments;
    assert.deepEqual(overlays.map((o) => o.content), ['Edited caption']);
    assert.equal(overlays[0].style.fontSize, 24);
    assert.equal(overlays[0].position, 'bottom-center');

    await setProps({ textSegments: [handMade] });
    await page.getByRole('radio', { name: 'Add' }).click();
    await page.waitForSelector('text=Keep existing text and add captions');
    await page.click('[data-action="apply"]');
    overlays = (await props()).textSegments;
    assert.deepEqual(overlays.map((o) => o.content), ['hand made', 'Edited caption']);
  });

  test('an installed model that cannot be loaded is fetched anew from the error, then captions come again', async () => {
    const installed = join(dir, 'local/Vantelor/whisper/ggml-small.bin');
    const model = join(dir, 'models/tiny-whisper.bin');
    // Same size as the pin, so it still counts as installed, but no model's header.
    writeFileSync(installed, Buffer.alloc(readFileSync(model).length));
    hub.serve('ggml-small.bin', model);
    const fetched = hub.requests().length;
    await page.click('[data-action="generate"]');
    await page.waitForSelector('[data-captions-error="unusable"]');
    assert.equal(await page.textContent('[role="alert"] span'), 'The speech model could not be loaded');
    assert.equal(await page.locator('.caption-row').count(), 0);
    await shot('captions-unusable-model');
    await page.click('[data-action="redownload"]');
    // The file is renamed into place whole: once it matches, the download has ended.
    const end = Date.now() + 120000;
    while (!(existsSync(installed) && sha256(installed) === sha256(model))) {
      assert.ok(Date.now() < end, 'the model was not fetched anew');
      await new Promise((r) => setTimeout(r, 100));
    }
    await page.waitForSelector('[data-action="generate"]');
    assert.equal(await page.locator('[role="alert"]').count(), 0);
    assert.equal(hub.requests().slice(fetched).filter((r) => r.endsWith('/ggml-small.bin')).length, 1);
    await page.click('[data-action="generate"]');
    await page.waitForSelector('.caption-row', { timeout: 120000 });
  });
});
