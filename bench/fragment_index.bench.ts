// How long the export waits for a capture's sample index before its first
// frame, through the real core's asset route: a 30-minute capture with its
// index first against the same capture left in fragments (one header read per
// fragment, 1,800 of them). Run by hand: bench/fragment_index_bench.sh
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { startCore } from '../e2e/harness.mjs';
import { bytesSource, readMp4Index, urlByteSource } from '../ui/src/export/mp4Index';

const core = await startCore();
afterAll(() => core.stop());
const folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', '2024-05-01_10-20-30,_Bench');
mkdirSync(folder, { recursive: true });
const fragmented = join(folder, 'recording.mp4');
const faststart = join(folder, 'faststart.mp4');
const ffmpeg = (args: string[]) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);
ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=128x72:r=30:d=1800', '-c:v', 'libx264', '-preset', 'ultrafast', '-g', '30', '-pix_fmt', 'yuv420p',
  '-movflags', '+frag_keyframe+empty_moov+default_base_moof', '-frag_duration', '1000000', fragmented]);
ffmpeg(['-i', fragmented, '-c', 'copy', '-movflags', '+faststart', faststart]);

const fetchWithToken: typeof fetch = (url, init = {}) =>
  fetch(url, { ...init, headers: { ...(init.headers as Record<string, string>), 'X-Vantelor-Token': core.token } });
const index = async (path: string) => {
  const got = await readMp4Index(await urlByteSource(`${core.origin}/asset/${encodeURIComponent(path)}`, { fetch: fetchWithToken }));
  if (got.samples.length !== 54_000) throw new Error(`${path}: ${got.samples.length} samples`);
};

describe('the index of a 30-minute capture over the asset route', () => {
  const order = process.env.FRAGMENTS_FIRST ? [fragmented, faststart] : [faststart, fragmented];
  for (const path of order) bench(path === fragmented ? 'fragmented' : 'index first', () => index(path), { iterations: 8, warmupIterations: 1 });
});

// The same capture with one fragment's run damaged: how long until it is
// refused. Its count claims 4 G samples and its table is gone, so only the
// bounds on the run's data stop it (in memory: the asset route is timed above).
const damaged = (() => {
  const bytes = readFileSync(fragmented);
  const trun = bytes.indexOf('trun', bytes.length >> 1, 'latin1');
  bytes.writeUInt32BE(0x000001, trun + 4); // a data offset only, no per-sample fields
  bytes.writeUInt32BE(0xffffffff, trun + 8);
  return bytes;
})();

describe('a damaged fragment in a 30-minute capture', () => {
  bench('refused', async () => {
    const refused = await readMp4Index(bytesSource(damaged)).then(() => false, (e: Error) => /^Not an MP4 file/.test(e.message));
    if (!refused) throw new Error('the damaged fragment was not refused');
  }, { iterations: 8, warmupIterations: 1 });
});

