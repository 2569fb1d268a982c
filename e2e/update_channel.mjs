// The publishing side of the update channel for the end-to-end tests and the
// bench: a minisign key pair made with Debian's minisign, installers signed with
// the version in their trusted comment, and a loopback HTTPS server (certificates
// from a test CA made here with openssl) that offers them.
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..');

export async function startUpdateChannel({ installerBytes = 2 * 1024 * 1024 } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'vantelor-updates-'));
  const root = join(dir, 'root');
  mkdirSync(root);
  execFileSync('sh', [join(repo, 'tests/captions/make_test_ca.sh'), dir], { stdio: 'ignore' });
  execFileSync('minisign', ['-G', '-W', '-p', join(dir, 'k.pub'), '-s', join(dir, 'k.key')], { stdio: 'ignore' });
  writeFileSync(join(root, 'setup.exe'), randomBytes(installerBytes));
  const server = spawn('python3', [join(repo, 'tests/fixtures/update_server.py'), join(dir, 'hub.pem'),
    join(dir, 'hub.key'), root], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(Number(String(d).trim())));
    server.once('exit', (code) => reject(new Error(`update server exited (${code})`)));
  });
  const url = (path) => `https://127.0.0.1:${port}/${path}`;
  const sign = (comment) => {
    execFileSync('minisign', ['-S', '-W', '-s', join(dir, 'k.key'), '-m', join(root, 'setup.exe'), '-t', comment],
      { stdio: 'ignore' });
    return readFileSync(join(root, 'setup.exe.minisig')).toString('base64');
  };
  return {
    env: {
      VANTELOR_UPDATER_ENDPOINT: url('latest.json'),
      VANTELOR_UPDATER_PUBKEY: readFileSync(join(dir, 'k.pub')).toString('base64'),
      VANTELOR_CA_FILE: join(dir, 'ca.pem'),
    },
    offer(version, { notes, signedFor = version } = {}) {
      const manifest = { version, notes, pub_date: '2026-03-01T10:00:00Z',
        platforms: { 'linux-x86_64': { url: url('setup.exe'), signature: sign(`version:${signedFor}`) } } };
      writeFileSync(join(root, 'latest.json'), JSON.stringify(manifest));
    },
    installer: join(root, 'setup.exe'),
    pubkeyFile: join(dir, 'k.pub'),
    stop() {
      server.kill();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

