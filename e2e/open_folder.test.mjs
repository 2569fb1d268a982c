// "Open Folder" on a desktop that can show no folder: no session bus for a file
// manager and no xdg-open on the path. The library's notice says what would fix
// it, in the screen's language; why each program failed is in the core's log.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { requireFrontEnd, ipc, launchBrowser, openWindow, startCore } from './harness.mjs';

await requireFrontEnd();
const shots = process.env.VANTELOR_SCREENSHOTS;
const ID = '2024-06-01_12-00-00,_Crashed';

describe('open folder without a file manager', () => {
  let core;
  let browser;
  const bin = mkdtempSync(join(tmpdir(), 'vantelor-no-opener-'));

  before(async () => {
    // The file manager's caller is there; the bus it would call and xdg-open are not.
    symlinkSync('/usr/bin/gdbus', join(bin, 'gdbus'));
    core = await startCore({
      env: { PATH: bin, DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(bin, 'no-bus')}` },
    });
    browser = await launchBrowser();
    await ipc(core, 'list_recordings');
    const listed = async () => /Listing recordings from: (.*)/.exec(core.log());
    const end = Date.now() + 15000;
    while (!(await listed()) && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    const root = (await listed())[1].trim();
    mkdirSync(join(root, ID), { recursive: true });
    writeFileSync(join(root, ID, 'error.json'), JSON.stringify({ message: 'Encoder stopped', phase: 'stop' }));
  });
  after(async () => {
    await browser?.close();
    await core?.stop();
    rmSync(bin, { recursive: true, force: true });
  });

  for (const [language, notice_text] of [
    ['en', 'Failed to open folder: This desktop has no program that shows folders: install a file manager.'],
    ['ja', 'フォルダを開けませんでした: このデスクトップにはフォルダーを表示するプログラムがありません。ファイルマネージャーをインストールしてください。'],
  ]) {
    test(`a notice with the fix, the causes in the log (${language})`, async () => {
      const { context, page } = await openWindow(browser, core, { label: 'library', query: 'library=true' });
      await page.evaluate((l) => localStorage.setItem('vantelor-language', l), language);
      await page.reload();
      let alerted = null;
      page.on('dialog', (d) => {
        alerted = d.message();
        void d.dismiss();
      });
      const card = page.locator(`.recording-card[data-recording-id="${ID}"]`);
      await card.locator('.recording-actions button').nth(2).click();
      const notice = page.locator('.toast-root.toast-error');
      await notice.waitFor({ timeout: 20000 });
      assert.equal(await notice.locator('.toast-description').innerText(), notice_text);
      assert.match(core.log(), /No file manager or folder opener is available \(file manager: .*; xdg-open: No such file or directory/);
      assert.equal(alerted, null, 'no blocking alert besides the notice');
      if (shots) await page.screenshot({ path: join(shots, `open-folder-failed-${language}.png`) });
      await context.close();
    });
  }
});
