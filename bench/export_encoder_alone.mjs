// The export's ceiling: the browser's H.264 encoder alone, on 1080p frames drawn
// beforehand, with the configuration the exporter gives it (software, realtime,
// Annex B, 10 Mbit/s, 60 fps), one to four encoders side by side, new frames and
// each frame twice (a 30 fps capture exported at 60). Prints frames a second and
// the CPU per frame of the browser this script launched (its processes only, not
// another browser on the machine). Whatever the export does besides encoding, it
// cannot go faster than this on the same cores.
//   taskset -c 10-13 node bench/export_encoder_alone.mjs      # FRAMES=240
import { readFileSync, readdirSync } from 'node:fs';
import http from 'node:http';
import { launchBrowser } from '../e2e/harness.mjs';

const FRAMES = Number(process.env.FRAMES ?? 240);

// The processes this script started and theirs in turn: the browser it launched
// and its helpers, not another run's browser or the shell's on the same machine.
function ownProcesses() {
  const parent = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      parent.set(Number(pid), Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const mine = new Set([process.pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of parent) {
      if (!mine.has(pid) && mine.has(ppid)) {
        mine.add(pid);
        grew = true;
      }
    }
  }
  mine.delete(process.pid);
  return [...mine];
}

// utime + stime of the browser's processes (this script's descendants), in seconds.
function browserCpuSeconds() {
  let ticks = 0;
  for (const pid of ownProcesses()) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  return ticks / 100;
}

// In the page: draws 30 distinct frames, then encodes `frames` of them split
// over `encoders` encoders running at once.
async function encodeInPage({ encoders, twice, frames }) {
  const W = 1920, H = 1080;
  const canvas = new OffscreenCanvas(W, H);
  const g = canvas.getContext('2d');
  const pictures = [];
  for (let i = 0; i < 30; i++) {
    const grad = g.createLinearGradient(0, 0, W, H);
    grad.addColorStop(0, `hsl(${i * 12},70%,40%)`);
    grad.addColorStop(1, '#113');
    g.fillStyle = grad;
    g.fillRect(0, 0, W, H);
    for (let k = 0; k < 40; k++) {
      g.fillStyle = `hsl(${(k * 37 + i * 5) % 360},80%,60%)`;
      g.fillRect((k * 97 + i * 16) % W, (k * 53) % H, 200, 120);
    }
    g.fillStyle = '#fff';
    g.font = '48px sans-serif';
    for (let y = 0; y < H; y += 60) g.fillText(`frame ${i} line ${y} of a screen of text`, 40 + i * 8, y);
    pictures.push(await createImageBitmap(canvas));
  }
  const per = Math.floor(frames / encoders);
  const t0 = performance.now();
  await Promise.all(
    Array.from({ length: encoders }, async () => {
      let out = 0;
      let failed = null;
      const encoder = new VideoEncoder({ output: () => out++, error: (e) => (failed = e) });
      encoder.configure({
        codec: 'avc1.640034', width: W, height: H, bitrate: 10_000_000, framerate: 60,
        hardwareAcceleration: 'prefer-software', bitrateMode: 'variable', latencyMode: 'realtime',
        avc: { format: 'annexb' },
      });
      for (let i = 0; i < per; i++) {
        const picture = pictures[(twice ? Math.floor(i / 2) : i) % pictures.length];
        const frame = new VideoFrame(picture, { timestamp: Math.round((i * 1e6) / 60), duration: Math.round(1e6 / 60) });
        while (encoder.encodeQueueSize > 4) await new Promise((ok) => setTimeout(ok, 1));
        encoder.encode(frame, { keyFrame: i % 120 === 0 });
        frame.close();
      }
      await encoder.flush();
      encoder.close();
      if (failed || out !== per) throw new Error(`encoder gave ${out} of ${per} frames: ${failed}`);
    }),
  );
  return { seconds: (performance.now() - t0) / 1000, frames: per * encoders };
}

// WebCodecs needs a secure context: a loopback address is one.
const server = http.createServer((_, res) => res.end('<!doctype html><title>encoder</title>'));
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  for (const encoders of [1, 2, 4]) {
    for (const twice of [false, true]) {
      const cpu0 = browserCpuSeconds();
      const r = await page.evaluate(encodeInPage, { encoders, twice, frames: FRAMES });
      const cpuMs = ((browserCpuSeconds() - cpu0) * 1000) / r.frames;
      console.log(`${encoders} encoder(s), ${twice ? 'each frame twice' : 'new frames'}: ` +
        `${(r.frames / r.seconds).toFixed(1)} fps, ${cpuMs.toFixed(1)} ms of CPU a frame`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
