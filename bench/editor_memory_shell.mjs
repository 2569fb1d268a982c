// What the shell's browser holds once a long capture is open in the editor, the
// way a user meets it: the core starts its own Chromium on the desktop
// (DISPLAY), records a second of the first monitor for its metadata, and the
// editor opens a capture folder holding a MINUTES-long 1080p clip (ten encoded
// seconds repeated without re-encoding), both WAV tracks, a webcam WebM of the
// same length, and a cursor track of that length (60 samples a second, from
// bench/cursor_data_bench.py's generator) in place of the short capture's. From the editor's first painted frame the browser's
// processes are sampled every 500 ms for SETTLE_SECONDS (the waveforms, the
// thumbnails and the first playback run meanwhile); printed: the time to the
// first frame, the largest sum over the processes and the largest single
// process, both as resident size (RSS, which counts shared pages once per
// process) and as proportional size (PSS, shared pages split between their
// users), with the process kinds.
//   . scripts/lib/desktop.sh; desktop_start
//   VANTELOR_BINARY=build/vantelor node bench/editor_memory_shell.mjs
// MINUTES (default 10), SETTLE_SECONDS (default 40), FIXTURE=<folder> keeps the
// made clip and tracks there for the next run, TRACE=1 prints every sample.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { profileProcesses } from '../e2e/harness.mjs';
import { startShellCore } from '../e2e/shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const MINUTES = Number(process.env.MINUTES ?? 10);
const SETTLE_SECONDS = Number(process.env.SETTLE_SECONDS ?? 40);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ffmpeg = (...args) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);

async function until(what, check, ms = 180000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The clip and tracks, made once per folder.
function makeFixture(dir) {
  const seconds = MINUTES * 60;
  const done = join(dir, `done-${MINUTES}`);
  if (existsSync(done)) return;
  mkdirSync(dir, { recursive: true });
  const loops = String(Math.max(0, Math.ceil(seconds / 10) - 1));
  const piece = join(dir, 'piece.mp4');
  ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=10', '-c:v', 'libx264', '-preset', 'ultrafast', '-g', '60', '-pix_fmt', 'yuv420p', piece);
  ffmpeg('-stream_loop', loops, '-i', piece, '-c', 'copy', join(dir, 'recording.mp4'));
  const cam = join(dir, 'cam-piece.webm');
  ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=320x240:r=30:d=10', '-c:v', 'libvpx', '-deadline', 'realtime', '-b:v', '300k', cam);
  ffmpeg('-stream_loop', loops, '-i', cam, '-c', 'copy', join(dir, 'webcam.webm'));
  rmSync(piece);
  rmSync(cam);
  ffmpeg('-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${seconds}`, '-ac', '2', join(dir, 'audio.wav'));
  ffmpeg('-f', 'lavfi', '-i', `sine=frequency=660:sample_rate=48000:duration=${seconds}`, join(dir, 'mic_audio.wav'));
  const bench = new URL('.', import.meta.url).pathname;
  execFileSync('python3', ['-c', `import sys; sys.path.insert(0, sys.argv[1]); import cursor_data_bench as c
open(sys.argv[2], 'wb').write(c.metadata_file(c.hour_of_work(${seconds * 60})))`, bench, join(dir, 'metadata.msgpack')]);
  execFileSync('touch', [done]);
}

// Resident and proportional sizes (kB) of each process, with its kind.
function sizes(pids) {
  const out = [];
  for (const pid of pids) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kind = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/)?.[1] ?? 'browser';
      const utility = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--utility-sub-type=([a-zA-Z.]+)/)?.[1];
      out.push({
        pid,
        kind: utility ? `${kind}:${utility.split('.').pop()}` : kind,
        rss: Number(status.match(/VmRSS:\s+(\d+)/)?.[1] ?? 0),
        pss: Number(rollup.match(/^Pss:\s+(\d+)/m)?.[1] ?? 0),
      });
    } catch {
      // ended while we looked
    }
  }
  return out;
}

const home = mkdtempSync(join(tmpdir(), 'vantelor-memory-shell-'));
const core = await startShellCore(home);
const ipc = core.ipc;

const fixture = process.env.FIXTURE ?? join(home, 'fixture');
try {
  const profile = join(home, '.local/share/Vantelor/chromium-profile');
  await until('the terms window', async () => profileProcesses(profile).length > 0 && (await ipc('test:windows')).some((w) => w.label === 'terms'));
  await ipc('save_terms_agreement', {}, 'terms');
  await ipc('open_main_window_from_terms', {}, 'terms');
  const started = await ipc('start_recording', { options: {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null, windows_hwnd: null,
    fps: 30, resolution: 'auto', audio_device: null, include_system_audio: false, include_microphone: false, enable_auto_edit: false,
    camera: null, macos_window_id: null,
  } });
  await sleep(1500);
  await ipc('stop_recording', { recordingId: started.recording_id });
  const root = join(home, 'Documents', 'Vantelor', 'Recordings');
  await until('the capture metadata', async () => existsSync(join(root, started.recording_id, 'metadata.msgpack')));
  const t0 = Date.now();
  makeFixture(fixture);
  const id = '2025-02-01_10-00-00,_Long';
  const folder = join(root, id);
  mkdirSync(folder);
  for (const f of readdirSync(join(root, started.recording_id))) {
    if (f.endsWith('.msgpack') || f === 'track_sync.json') cpSync(join(root, started.recording_id, f), join(folder, f));
  }
  for (const f of ['recording.mp4', 'audio.wav', 'mic_audio.wav', 'webcam.webm', 'metadata.msgpack']) cpSync(join(fixture, f), join(folder, f));
  console.log(`fixture: ${MINUTES} min at 1080p ready in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  const before = sizes(profileProcesses(profile));

  const opened = Date.now();
  await ipc('show_editor_window', { recordingId: id, videoPath: join(folder, 'recording.mp4'), isV2: true, title: 'Long' });
  const label = 'editor-' + id.replace(/[^A-Za-z0-9]/g, '-');
  await until('the first painted frame', () => ipc('test:evaluate', { label, expression: `(() => {
    const c = document.querySelector('canvas.v2-preview-canvas');
    if (!c || c.width < 10 || document.querySelector('[data-testid="preview-loading"]')) return false;
    const probe = document.createElement('canvas');
    probe.width = 1; probe.height = 1;
    const ctx = probe.getContext('2d');
    ctx.drawImage(c, c.width / 2, c.height / 2, 1, 1, 0, 0, 1, 1);
    const [r, g, b] = ctx.getImageData(0, 0, 1, 1).data;
    return r + g + b > 0;
  })()` }), 300000);
  console.log(`open to first frame: ${((Date.now() - opened) / 1000).toFixed(1)} s`);

  let worst = { rss: 0, pss: 0, at: 0, processes: [] };
  let largest = { rss: 0, pss: 0, kind: '' };
  const end = Date.now() + SETTLE_SECONDS * 1000;
  while (Date.now() < end) {
    const now = sizes(profileProcesses(profile));
    const rss = now.reduce((s, p) => s + p.rss, 0);
    const pss = now.reduce((s, p) => s + p.pss, 0);
    if (rss > worst.rss) worst = { rss, pss, at: (Date.now() - opened) / 1000, processes: now };
    for (const p of now) if (p.rss > largest.rss) largest = p;
    if (process.env.TRACE) console.log(`  +${((Date.now() - opened) / 1000).toFixed(1)} s: RSS ${(rss / 1024).toFixed(0)} MB; ${now.map((p) => `${p.kind} ${(p.rss / 1024).toFixed(0)}`).join(', ')}`);
    await sleep(500);
  }
  const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
  const heap = await ipc('test:evaluate', { label, expression: 'performance.memory ? performance.memory.usedJSHeapSize : 0' }).catch(() => 0);
  console.log(`before the editor opened: RSS ${mb(before.reduce((s, p) => s + p.rss, 0))} over ${before.length} processes; the editor page's JS heap at the end: ${(heap / 1048576).toFixed(0)} MB`);
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`load average ${load}; ${before.length} browser processes before the editor opened, ${worst.processes.length} at the peak`);
  console.log(`peak sum over the browser's processes: RSS ${mb(worst.rss)}, PSS ${mb(worst.pss)} (${worst.at.toFixed(1)} s after opening)`);
  console.log(`largest single process: ${largest.kind}, RSS ${mb(largest.rss)}; the renderers at the peak: ${worst.processes.filter((p) => p.kind === 'renderer').map((p) => mb(p.rss)).join(', ')}`);
  const byKind = new Map();
  for (const p of worst.processes) byKind.set(p.kind, (byKind.get(p.kind) ?? 0) + p.rss);
  console.log(`at the peak, RSS by kind: ${[...byKind].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${mb(v)}`).join(', ')}`);
} finally {
  await core.stop();
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
