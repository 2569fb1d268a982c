// The library screen against the real core: cards made from real capture folders,
// lazy durations, thumbnails filling in, rename, delete, the editor gate, and the
// empty state in two languages.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ipc, launchBrowser, openWindow, requireFrontEnd, startCaptureWithFrames, startCore } from './harness.mjs';

await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;

const LEGACY = '2024-05-01_10-20-30,_My_Window_(2)';
const BROKEN = '2024-05-02_09-00-00,_Broken';
const FAILED = '2024-05-03_08-00-00,_Crashed';
const STYLED = '2024-05-04_07-00-00,_Styled';



// Requests the page makes, by command, with their recording ids; counted from the
// page's latest load, since every mount has its own once-only sets.
function watchCommands(page) {
  const calls = [];
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) calls.length = 0;
  });
  page.on('request', (req) => {
    const m = /\/ipc\/([^?]+)$/.exec(new URL(req.url()).pathname);
    if (!m) return;
    let args = {};
    try {
      args = JSON.parse(req.postData() ?? '{}');
    } catch {}
    calls.push({ name: decodeURIComponent(m[1]), args });
  });
  return (name, id) => calls.filter((c) => c.name === name && (id === undefined || c.args.recordingId === id)).length;
}

describe('library screen', () => {
  let core;
  let browser;
  let root;
  let v2Id;
  const clips = mkdtempSync(join(tmpdir(), 'vantelor-library-e2e-'));

  before(async () => {
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
    browser = await launchBrowser();
    await ipc(core, 'list_recordings');
    await waitFor(() => /Listing recordings from: (.*)/.test(core.log()));
    root = /Listing recordings from: (.*)/.exec(core.log())[1].trim();
    mkdirSync(root, { recursive: true });

    const clip = join(clips, 'one.mp4');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=640x360:rate=25', '-t', '2',
      '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip]);
    mkdirSync(join(root, LEGACY));
    copyFileSync(clip, join(root, LEGACY, 'recording.mp4'));
    // Box structure complete, contents unreadable: listed ready, FFmpeg can make nothing of it.
    // Opened in the editor once: its document says how its thumbnail looks.
    mkdirSync(join(root, STYLED));
    copyFileSync(clip, join(root, STYLED, 'recording.mp4'));
    writeFileSync(join(root, STYLED, 'v2-project.json'),
      JSON.stringify({ backgroundType: 'color', solidColor: '#ff00ff', padding: 10, canvasAspectRatio: '1:1' }));
    mkdirSync(join(root, BROKEN));
    writeFileSync(join(root, BROKEN, 'recording.mp4'), Buffer.from([0, 0, 0, 8, 0x6d, 0x6f, 0x6f, 0x76]));
    mkdirSync(join(root, FAILED));
    writeFileSync(join(root, FAILED, 'error.json'),
      JSON.stringify({ message: 'Encoder stopped unexpectedly', failed_at: '2024-05-03T08:00:00+00:00', phase: 'stop' }));

    // A capture made by the real pipeline carries the editor version the editor needs.
    const started = await startCaptureWithFrames(core);
    v2Id = started.recording_id;
    await ipc(core, 'stop_recording', { recordingId: v2Id });
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(clips, { recursive: true, force: true });
  });

  async function openLibrary({ width = 1280, height = 900, language } = {}) {
    const { context, page } = await openWindow(browser, core, { label: 'library', query: 'library=true' });
    // The ceilings only bound a hang: thumbnails from FFmpeg take long on a loaded machine.
    page.setDefaultTimeout(60000);
    await page.setViewportSize({ width, height });
    if (language) {
      await page.evaluate((l) => localStorage.setItem('vantelor-language', l), language);
      await page.reload();
    }
    const alerts = [];
    page.on('dialog', (d) => {
      alerts.push(d.message());
      void d.accept();
    });
    return { context, page, alerts };
  }

  const card = (page, id) => page.locator(`.recording-card[data-recording-id="${id}"]`);

  test('cards show names, sizes, failures, and thumbnails fill in with a broken video tried once', async () => {
    const { context, page } = await openLibrary();
    const count = watchCommands(page);
    await page.reload();
    await page.locator('.recordings-container .recordings-grid').waitFor();
    assert.equal(await page.locator('.recording-card').count(), 5);

    const legacy = card(page, LEGACY);
    assert.equal(await legacy.locator('.recording-title').textContent(), '2024-05-01 10:20:30, My Window (2)');
    assert.match(await legacy.locator('.recording-meta').textContent(), /\d+(\.\d)? KB/);
    await legacy.locator('img.recording-thumbnail-image').waitFor();
    await page.waitForFunction(
      (id) => document.querySelector(`[data-recording-id="${id}"] .recording-duration-badge`)?.textContent === '0:02',
      LEGACY,
    );

    const failed = card(page, FAILED);
    assert.equal(await failed.getAttribute('class'), 'recording-card failed');
    assert.equal(await failed.locator('.recording-failed-badge').textContent(), 'Save failed');
    assert.equal(await failed.locator('.recording-failed-message').getAttribute('title'),
      'Error details: Encoder stopped unexpectedly');
    assert.equal(await failed.locator('.recording-action-btn.primary').isDisabled(), true);
    assert.equal(await failed.locator('.recording-duration-badge').count(), 0);

    // The batch ends with a reload; the broken video is not asked for again, nor after a refresh.
    // A load has asked for its thumbnails by the time its spinner stops.
    const listed = async (n) => {
      await waitFor(() => count('list_recordings') >= n, 60000);
      await page.waitForFunction(() => !document.querySelector('.recordings-header-btn.spinning'));
    };
    await listed(2);
    const loads = count('list_recordings');
    await page.locator('.recordings-header-btn').click();
    await listed(loads + 1);
    assert.equal(count('generate_thumbnail', BROKEN), 1);
    assert.equal(count('generate_thumbnail', FAILED), 0);
    assert.equal(count('generate_thumbnail', v2Id), 0, 'the capture already has its stop-time thumbnail');
    assert.equal(count('get_recording_duration', FAILED), 0);
    assert.equal(await card(page, BROKEN).locator('.recording-duration-badge').textContent(), '--:--');
    assert.ok(!existsSync(join(root, BROKEN, 'thumbnail.tmp.jpg')));

    // The styled capture's thumbnail is drawn from its document through the real file
    // commands: square, on its colour, written beside and renamed over; FFmpeg never asked.
    assert.equal(count('generate_thumbnail', LEGACY), 1);
    assert.equal(count('generate_thumbnail', STYLED), 0);
    await card(page, STYLED).locator('img.recording-thumbnail-image').waitFor();
    const thumb = join(root, STYLED, 'thumbnail.jpg');
    assert.equal(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=width,height', '-of', 'csv=p=0', thumb],
      { encoding: 'utf8' }).trim(), '1280,1280');
    const corner = execFileSync('ffmpeg', ['-v', 'error', '-i', thumb, '-vf', 'format=rgb24,crop=1:1:4:4', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
    assert.ok(Math.abs(corner[0] - 255) < 16 && corner[1] < 16 && Math.abs(corner[2] - 255) < 16, `corner ${[...corner]}`);
    assert.ok(!existsSync(`${thumb}.tmp`));
    if (shots) await page.screenshot({ path: join(shots, 'library-cards.png') });
    await context.close();
  });

  test('durations are fetched once per card as cards scroll into view', async () => {
    const { context, page } = await openLibrary({ width: 600, height: 420 });
    const count = watchCommands(page);
    await page.reload();
    await page.locator('.recordings-grid').waitFor();
    const ids = await page.locator('.recording-card').evaluateAll((cards) => cards.map((c) => c.dataset.recordingId));
    const ready = ids.filter((id) => id !== FAILED);
    // The ready cards wholly in view: each has asked for its duration once the page has drawn it.
    const shown = () => page.locator('.recordings-content').evaluate((content, failed) => {
      const view = content.getBoundingClientRect();
      return [...content.querySelectorAll('.recording-card')].filter((c) => {
        const r = c.getBoundingClientRect();
        return c.dataset.recordingId !== failed && r.top >= view.top && r.bottom <= Math.min(view.bottom, innerHeight);
      }).map((c) => c.dataset.recordingId);
    }, FAILED);
    const askedForShown = async () => {
      const inView = await shown();
      await waitFor(() => inView.every((id) => count('get_recording_duration', id) >= 1), 60000);
    };
    await askedForShown();
    assert.equal(count('get_recording_duration', ready[ready.length - 1]), 0, 'a card below the fold waits');
    // Step down the way a user scrolls, so every card passes through the view.
    for (let i = 0; i < 20; i++) {
      await page.locator('.recordings-content').evaluate((el) => el.scrollBy(0, 200));
      await askedForShown();
    }
    await waitFor(() => ready.every((id) => count('get_recording_duration', id) >= 1), 60000);
    for (const id of ready) assert.equal(count('get_recording_duration', id), 1, id);
    assert.equal(count('get_recording_duration', FAILED), 0);
    await context.close();
  });

  test('the editor opens only for captures of the current pipeline', async () => {
    const { context, page, alerts } = await openLibrary();
    await page.locator('.recordings-grid').waitFor();
    await card(page, LEGACY).locator('.recording-thumbnail').click();
    await waitFor(() => alerts.length === 1);
    assert.equal(alerts[0], 'This recording was not saved properly and cannot be edited.');

    await card(page, v2Id).locator('.recording-thumbnail').click();
    const label = 'editor-' + v2Id.replace(/[^A-Za-z0-9]/g, '-');
    await waitFor(async () => (await ipc(core, 'test:windows')).some((w) => w.label === label));
    assert.equal(alerts.length, 1);
    await context.close();
  });

  test('rename: unchanged names call nothing, blanks are refused, a new name renames the folder', async () => {
    const { context, page, alerts } = await openLibrary();
    const count = watchCommands(page);
    await page.locator('.recordings-grid').waitFor();
    const legacy = card(page, LEGACY);
    await legacy.locator('.recording-action-btn').nth(1).click();
    const input = legacy.locator('.recording-rename-input');
    assert.equal(await input.inputValue(), '2024-05-01 10:20:30, My Window (2)');
    await input.press('Enter');
    await legacy.locator('.recording-title').waitFor();
    assert.equal(count('rename_recording'), 0);
    assert.ok(existsSync(join(root, LEGACY)));

    await legacy.locator('.recording-action-btn').nth(1).click();
    await input.fill('   ');
    await input.press('Enter');
    await waitFor(() => alerts.length === 1);
    assert.equal(alerts[0], 'Please enter a name.');
    assert.equal(count('rename_recording'), 0);

    await input.fill('Demo take');
    await input.press('Enter');
    await card(page, 'Demo_take').waitFor();
    assert.equal(await card(page, 'Demo_take').locator('.recording-title').textContent(), 'Demo take');
    assert.ok(existsSync(join(root, 'Demo_take', 'recording.mp4')));
    await context.close();
  });

  test('delete asks first, removes the folder, and the empty state reads in two languages', async () => {
    const { context, page } = await openLibrary();
    await page.locator('.recordings-grid').waitFor();
    const failed = card(page, FAILED);
    await failed.locator('.recording-action-btn.danger').click();
    const dialog = page.getByRole('alertdialog');
    assert.match(await dialog.textContent(), /Delete Recording.*cannot be undone/);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    assert.ok(existsSync(join(root, FAILED)));
    await failed.locator('.recording-action-btn.danger').click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await failed.waitFor({ state: 'detached' });
    assert.ok(!existsSync(join(root, FAILED)));
    await context.close();

    for (const id of await ipc(core, 'list_recordings')) await ipc(core, 'delete_recording', { recordingId: id.id });
    for (const [language, title] of [['en', 'No recordings yet.'], ['de', 'Noch keine Aufnahmen.']]) {
      const { context: c, page: p } = await openLibrary({ language });
      await p.locator('.recordings-empty').waitFor();
      assert.equal(await p.locator('.recordings-empty-title').textContent(), title);
      if (shots) await p.screenshot({ path: join(shots, `library-empty-${language}.png`) });
      await c.close();
    }
  });
});

async function waitFor(condition, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await condition()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail('condition not met in time');
}
