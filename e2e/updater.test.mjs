// The update flow against the real core: a loopback HTTPS update server with a
// test CA, installers signed with Debian's minisign, the main window's badge and
// mandatory dialog through to "ready", and a restart that finalises a running
// capture and comes back on the same port with the page's language kept.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ipc, launchBrowser, openWindow, requireFrontEnd, startCaptureWithFrames, startCore } from './harness.mjs';
import { startUpdateChannel } from './update_channel.mjs';

// minisign signs the offered installers: without it the file fails, naming it.
try {
  execFileSync('minisign', ['-v'], { stdio: 'ignore' });
} catch {
  throw new Error('minisign is missing (scripts/setup installs it)');
}
await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 60000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = await check();
    if (value) return value;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

const count = (text, part) => text.split(part).length - 1;

describe('update flow', () => {
  let channel;
  let core;
  let browser;

  before(async () => {
    channel = await startUpdateChannel();
    core = await startCore({ env: channel.env });
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    channel?.stop();
  });

  async function openMain(language) {
    const { context, page } = await openWindow(browser, core, { label: 'main' });
    await page.setViewportSize({ width: 380, height: 560 });
    if (language) {
      await page.evaluate((l) => localStorage.setItem('vantelor-language', l), language);
      await page.reload();
    }
    return { context, page };
  }

  test('a mandatory update shows the badge and a dialog that downloads it to "ready"', async () => {
    channel.offer('1.0.7', { notes: 'Security fixes [Force]' });
    const { context, page } = await openMain();
    await page.locator('.update-badge', { hasText: 'Update Available' }).waitFor();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Update Required').waitFor();
    await page.keyboard.press('Escape');
    assert.equal(await dialog.isVisible(), true, 'the mandatory dialog cannot be dismissed');
    if (shots) await page.screenshot({ path: join(shots, 'updater-mandatory.png') });

    await dialog.getByRole('button', { name: 'Download' }).click();
    await dialog.getByRole('button', { name: 'Restart Now' }).waitFor();
    assert.match(core.log(), /Verified installer of 1\.0\.7; this platform does not run it\. Would run: ".*" "\/P" "\/R" "\/UPDATE" "\/ARGS"/);
    if (shots) await page.screenshot({ path: join(shots, 'updater-ready.png') });
    await context.close();
  });

  test('a signature made for another version is refused: no badge, no dialog', async () => {
    channel.offer('1.0.8', { notes: '[Force]', signedFor: '1.0.7' });
    const { context, page } = await openMain();
    // The page says when it has the refused answer; a reload lets the test hear it.
    const handled = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('[Updater] Check failed'), timeout: 60000 });
    await page.reload();
    await handled;
    await until('the refusal', () => core.log().includes('Refusing update 1.0.8'));
    assert.equal(await page.locator('.update-badge').count(), 0);
    assert.equal(await page.getByRole('dialog').count(), 0);
    await context.close();
  });

  test('restart finalises the running capture and comes back on the same port, language kept', async () => {
    channel.offer('1.0.7', { notes: 'Fixes !(1.0.7)' });
    const { context, page } = await openMain('de');
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Update erforderlich').waitFor();

    await ipc(core, 'list_recordings');
    const root = (await until('the recordings folder', () => /Listing recordings from: (.*)/.exec(core.log())))[1].trim();
    const started = await startCaptureWithFrames(core);

    await dialog.getByRole('button', { name: 'Herunterladen' }).click();
    const restart = dialog.getByRole('button', { name: 'Jetzt neu starten' });
    await restart.waitFor();
    await restart.click();
    await until('the core to serve again', () => count(core.log(), '[SHELL] Serving on') === 2);
    assert.match(core.log(), /Finishing the running capture before exit/);
    assert.doesNotMatch(core.log(), /New instance attempted|Failed to bind/);
    // The same process image was replaced: the test's child is still the core.
    assert.equal(readFileSync(`/proc/${core.pid}/cmdline`, 'utf8').split('\0')[0], process.env.VANTELOR_BINARY);

    const folder = join(root, started.recording_id);
    const files = readdirSync(folder);
    assert.equal(files.includes('error.json'), false, `no error record in ${files}`);
    const video = files.find((f) => f.endsWith('.mp4'));
    assert.ok(video, `a video in ${files}`);
    const duration = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0',
      join(folder, video)], { encoding: 'utf8' }));
    assert.ok(duration > 0.5, `a playable video (${duration} s)`);

    // Same origin: the page's stored language is there for the new run.
    await page.reload();
    await page.locator('.update-badge', { hasText: 'Update verfügbar' }).waitFor();
    await context.close();
  });
});
