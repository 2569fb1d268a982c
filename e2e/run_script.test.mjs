// scripts/run on a machine without a display: it starts its own private desktop,
// prints the address of the main window, serves it, and takes everything it
// started down again when stopped.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freePort } from './harness.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every process of this user whose environment carries the mark: all that the
// script started inherit it, daemons that left its process tree included.
function marked(mark) {
  const pids = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const state = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '')[0];
      if (state !== 'Z' && readFileSync(`/proc/${name}/environ`, 'latin1').split('\0').includes(mark)) {
        pids.push(Number(name));
      }
    } catch {
      // ended while we looked
    }
  }
  return pids;
}

test('scripts/run without a display prints its address, serves it and cleans up', { timeout: 120000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-run-'));
  const markValue = randomBytes(8).toString('hex');
  const mark = `VANTELOR_RUN_TEST_MARK=${markValue}`;
  const env = { ...process.env, HOME: home, VANTELOR_SETUP_DONE: '1', VANTELOR_RUN_TEST_MARK: markValue };
  delete env.DISPLAY;
  delete env.VANTELOR_SHELL;
  delete env.VANTELOR_PLATFORM;
  env.VANTELOR_PORT = String(await freePort());
  const script = spawn(join(root, 'scripts/run'), [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  script.stdout.on('data', (d) => (out += d));
  script.stderr.on('data', (d) => (err += d));
  const exited = new Promise((resolve) => script.once('exit', (code, signal) => resolve({ code, signal })));
  t.after(() => {
    for (const pid of marked(mark)) process.kill(pid, 'SIGKILL');
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  let address;
  const end = Date.now() + 60000;
  while (!address && Date.now() < end && script.exitCode === null) {
    address = out.match(/^Open (http:\/\/127\.0\.0\.1:\d+\/\?vantelor_token=[0-9a-f]+) in a local browser$/m)?.[1];
    await sleep(100);
  }
  assert.ok(address, `no address printed; stdout:\n${out}\nstderr:\n${err}`);
  assert.ok(address.startsWith(`http://127.0.0.1:${env.VANTELOR_PORT}/`), address);

  // The token address is traded for the cookie and a redirect to the page.
  let page = await fetch(address, { redirect: 'manual' });
  if (page.status >= 300 && page.status < 400) {
    const cookie = page.headers.get('set-cookie')?.split(';')[0] ?? '';
    page = await fetch(new URL(page.headers.get('location'), address), { headers: { cookie } });
  }
  assert.equal(page.status, 200);
  assert.match(await page.text(), /<html/i);

  script.kill('SIGTERM');
  const status = await exited;
  assert.notEqual(status.signal, 'SIGKILL');
  let left = marked(mark);
  for (let i = 0; i < 50 && left.length; i++) {
    await sleep(100);
    left = marked(mark);
  }
  assert.deepEqual(left, [], 'processes the script started are still running');
});
