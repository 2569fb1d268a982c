// The loopback HTTPS sink of the core's tests (tests/fixtures/https_sink.py) for
// browser tests: its certificate comes from a test CA made here with openssl. The
// core trusts the CA file; Chromium trusts the sink's key through its own flag.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = dirname(dirname(fileURLToPath(import.meta.url)));

function spkiHash(certificate) {
  const key = execFileSync('openssl', ['x509', '-in', certificate, '-pubkey', '-noout']);
  const der = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'der'], { input: key });
  return execFileSync('openssl', ['dgst', '-sha256', '-binary'], { input: der }).toString('base64');
}

export async function startHttpsSink() {
  const dir = mkdtempSync(join(tmpdir(), 'vantelor-sink-'));
  execFileSync('sh', [join(root, 'tests/captions/make_test_ca.sh'), dir], { stdio: 'ignore' });
  const log = join(dir, 'requests.jsonl');
  const child = spawn('python3', [join(root, 'tests/fixtures/https_sink.py'), join(dir, 'hub.pem'), join(dir, 'hub.key'), log], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    child.stdout.once('data', (chunk) => resolve(Number(chunk.toString().trim())));
    child.once('exit', (code) => reject(new Error(`sink exited with ${code}`)));
  });
  const requests = () =>
    existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
  return {
    port,
    base: `https://127.0.0.1:${port}`,
    caFile: join(dir, 'ca.pem'),
    browserArgs: [`--ignore-certificate-errors-spki-list=${spkiHash(join(dir, 'hub.pem'))}`],
    requests,
    async waitFor(test, timeoutMs = 10000) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const matching = requests().filter(test);
        if (matching.length > 0 || Date.now() > end) return matching;
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    stop() {
      child.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The crash-report service's half of one envelope: its event.
export const envelopeEvent = (request) => JSON.parse(request.body.split('\n')[2]);
