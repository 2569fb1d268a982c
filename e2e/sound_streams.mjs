// The browser's sound as the desktop's sound server sees it: the streams a set of
// processes has open and playing, and how loud one of them is.
import { execFileSync, spawn } from 'node:child_process';

// The playing (not corked) sink inputs of these processes, as { index, block }.
export function browserStreams(pids) {
  let out = '';
  try {
    out = execFileSync('pactl', ['list', 'sink-inputs'], { encoding: 'utf8' });
  } catch {
    return [];
  }
  return out.split(/^Sink Input #/m).slice(1).flatMap((block) => {
    const pid = Number(block.match(/application\.process\.id = "(\d+)"/)?.[1] ?? 0);
    if (!pids.includes(pid) || !/Corked: no/.test(block)) return [];
    return [{ index: Number(block.match(/^\d+/)?.[0]), block }];
  });
}

// The RMS (0 to 1) of what one sink input plays during `ms`, read from its own
// monitor, so other programs' sound does not count. Digital silence reads 0.
export function streamLevel(index, ms = 1500) {
  const want = Math.round((48000 * ms) / 1000) * 2;
  return new Promise((resolve, reject) => {
    const rec = spawn('parec', [`--monitor-stream=${index}`, '--raw', '--format=s16le', '--rate=48000', '--channels=1'], { stdio: ['ignore', 'pipe', 'pipe'] });
    const parts = [];
    let have = 0;
    let err = '';
    rec.stdout.on('data', (d) => {
      parts.push(d);
      have += d.length;
      if (have >= want) rec.kill('SIGTERM');
    });
    rec.stderr.on('data', (d) => (err += d));
    rec.on('error', reject);
    // A stream that ended meanwhile gives no more: what came is measured.
    const timer = setTimeout(() => rec.kill('SIGTERM'), ms + 10000);
    rec.on('close', () => {
      clearTimeout(timer);
      const data = Buffer.concat(parts).subarray(0, want);
      const n = Math.floor(data.length / 2);
      if (n === 0) return reject(new Error(`parec read nothing from sink input ${index}: ${err.trim()}`));
      let sum = 0;
      for (let i = 0; i < n; i++) sum += (data.readInt16LE(i * 2) / 32768) ** 2;
      resolve(Math.sqrt(sum / n));
    });
  });
}
