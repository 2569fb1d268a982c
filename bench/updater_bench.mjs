// Download and verification of a 100 MB installer from the loopback HTTPS update
// server through the real core (check, then download_and_install: TLS, the
// streamed write, BLAKE2b and Ed25519), against `minisign -V` on the same file.
// Run by hand from e2e/ (it uses that harness):
//   cd e2e && VANTELOR_BINARY=../build/vantelor node ../bench/updater_bench.mjs
import { execFileSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { ipc, startCore } from '../e2e/harness.mjs';
import { startUpdateChannel } from '../e2e/update_channel.mjs';

const MB = Number(process.env.INSTALLER_MB ?? 100);
const RUNS = Number(process.env.RUNS ?? 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const channel = await startUpdateChannel({ installerBytes: MB * 1024 * 1024 });
channel.offer('1.0.7');
const core = await startCore({ env: channel.env });
try {
  const core_ms = [];
  const minisign_ms = [];
  for (let i = 0; i < RUNS; i++) {
    const update = await ipc(core, 'plugin:updater|check');
    const t0 = performance.now();
    await ipc(core, 'plugin:updater|download_and_install', { rid: update.rid, onEvent: 1 });
    core_ms.push(performance.now() - t0);

    const t1 = performance.now();
    execFileSync('minisign', ['-V', '-q', '-p', channel.pubkeyFile, '-m', channel.installer]);
    minisign_ms.push(performance.now() - t1);
  }
  const c = median(core_ms);
  const m = median(minisign_ms);
  console.log(`installer: ${MB} MB, ${RUNS} runs (medians)`);
  console.log(`core download + verify: ${c.toFixed(0)} ms (${((MB / c) * 1000).toFixed(0)} MB/s)`);
  console.log(`minisign -V on the file: ${m.toFixed(0)} ms (${((MB / m) * 1000).toFixed(0)} MB/s)`);
  console.log(`ratio core / minisign -V: ${(c / m).toFixed(2)}`);
} finally {
  await core.stop();
  channel.stop();
}
