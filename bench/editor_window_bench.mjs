// The editor window: time from opening a long 1080p capture to its first frame
// on screen; playback of a span with both audio tracks and a webcam, frames
// presented against the frames in the file; and one autosave of a document
// with 1000 segments (building the text, and the write through the core).
// Runs the real core (VANTELOR_BINARY) and Debian's Chromium.
//   VANTELOR_BINARY=build/vantelor node bench/editor_window_bench.mjs
//   MINUTES=10 PLAY_SECONDS=60 SEGMENTS=1000 (the defaults)
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';

const MINUTES = Number(process.env.MINUTES ?? 10);
const PLAY_SECONDS = Number(process.env.PLAY_SECONDS ?? 60);
const SEGMENTS = Number(process.env.SEGMENTS ?? 1000);
const ffmpeg = (...args) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);

async function ipc(core, name, args = {}) {
  const res = await core.fetch(`/ipc/${name}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
  const body = await res.json();
  if (res.status !== 200) throw new Error(`${name}: ${JSON.stringify(body)}`);
  return body;
}

const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1' } });
const browser = await launchBrowser();
try {
  const root = join(core.home, 'Documents', 'Vantelor', 'Recordings');
  mkdirSync(root, { recursive: true });
  // A real capture for its metadata and cursor files; our long clip and tracks beside them.
  const started = await ipc(core, 'start_recording', { options: {
    capture_mode: 'monitor', target_window: null, target_monitor: 0, target_monitor_id: null, capture_area: null, windows_hwnd: null,
    fps: 30, resolution: 'auto', audio_device: null, include_system_audio: false, include_microphone: false, enable_auto_edit: false,
    camera: null, macos_window_id: null,
  } });
  await new Promise((r) => setTimeout(r, 1500));
  await ipc(core, 'stop_recording', { recordingId: started.recording_id });
  const id = '2025-02-01_10-00-00,_Bench';
  const folder = join(root, id);
  mkdirSync(folder);
  for (let i = 0; i < 100 && !existsSync(join(root, started.recording_id, 'metadata.msgpack')); i++) await new Promise((r) => setTimeout(r, 100));
  for (const f of ['metadata.msgpack', 'cursor.msgpack']) {
    if (existsSync(join(root, started.recording_id, f))) cpSync(join(root, started.recording_id, f), join(folder, f));
  }
  const seconds = MINUTES * 60;
  const t0 = Date.now();
  // Ten seconds encoded once, then repeated without re-encoding up to the length wanted.
  const piece = join(folder, 'piece.mp4');
  ffmpeg('-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=10', '-c:v', 'libx264', '-preset', 'ultrafast', '-g', '60', '-pix_fmt', 'yuv420p', piece);
  ffmpeg('-stream_loop', String(Math.max(0, Math.ceil(seconds / 10) - 1)), '-i', piece, '-c', 'copy', join(folder, 'recording.mp4'));
  rmSync(piece);
  ffmpeg('-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${seconds}`, join(folder, 'audio.wav'));
  ffmpeg('-f', 'lavfi', '-i', `sine=frequency=660:sample_rate=48000:duration=${seconds}`, join(folder, 'mic_audio.wav'));
  ffmpeg('-f', 'lavfi', '-i', `testsrc=s=320x240:r=30:d=${Math.min(seconds, PLAY_SECONDS + 10)}`, '-c:v', 'libvpx', '-deadline', 'realtime', '-b:v', '300k', join(folder, 'webcam.webm'));
  console.log(`fixture: ${MINUTES} min at 1080p made in ${((Date.now() - t0) / 1000).toFixed(1)} s`);

  // 1. Opening to the first frame.
  const videoPath = join(folder, 'recording.mp4');
  await ipc(core, 'show_editor_window', { recordingId: id, videoPath, isV2: true, title: 'Bench' });
  const windows = await ipc(core, 'test:windows');
  const url = new URL(windows.find((w) => w.label.startsWith('editor-')).url, core.origin);
  const { page } = await openWindow(browser, core);
  await page.setViewportSize({ width: 1600, height: 900 });
  const opened = Date.now();
  if (process.env.BENCH_TRACE) {
    page.on('console', (m) => console.log(`  +${Date.now() - opened} ms ${m.text().slice(0, 120)}`));
    page.on('requestfinished', (r) => console.log(`  +${Date.now() - opened} ms done ${new URL(r.url()).pathname.slice(0, 80)}`));
  }
  await page.goto(core.origin + url.pathname + url.search);
  await page.waitForFunction(() => {
    const c = document.querySelector('canvas.v2-preview-canvas');
    if (!c || c.width < 10 || document.querySelector('[data-testid="preview-loading"]')) return false;
    const probe = document.createElement('canvas');
    probe.width = 1;
    probe.height = 1;
    const ctx = probe.getContext('2d');
    ctx.drawImage(c, c.width / 2, c.height / 2, 1, 1, 0, 0, 1, 1);
    const [r, g, b] = ctx.getImageData(0, 0, 1, 1).data;
    return r + g + b > 0;
  }, undefined, { timeout: 120000, polling: 16 });
  console.log(`open to first frame (${MINUTES} min 1080p): ${Date.now() - opened} ms`);
  await page.close();

  // 2. and 3. on the harness page.
  const { page: h } = await openWindow(browser, core);
  await h.goto(core.origin + '/test/editor-harness.html');
  await h.waitForSelector('body[data-harness="ready"]');
  const result = await h.evaluate(async ({ folder, PLAY_SECONDS, SEGMENTS }) => {
    const e = window.__vantelorHarness.editor;
    const load = (el, file) =>
      new Promise((resolve, reject) => {
        el.crossOrigin = 'anonymous';
        el.preload = 'auto';
        el.muted = true;
        el.addEventListener('canplay', resolve, { once: true });
        el.addEventListener('error', () => reject(new Error(file)), { once: true });
        el.src = e.convertFileSrc(`${folder}/${file}`);
      });
    const video = document.createElement('video');
    const cam = document.createElement('video');
    const sys = new Audio();
    const mic = new Audio();
    await Promise.all([load(video, 'recording.mp4'), load(cam, 'webcam.webm'), load(sys, 'audio.wav'), load(mic, 'mic_audio.wav')]);
    const seg = {
      id: 'a', startTime: 0, endTime: PLAY_SECONDS + 5, sourceStart: 0, sourceEnd: PLAY_SECONDS + 5, speed: 1,
      webcam: e.defaultSegmentWebcam(), audio: e.defaultSegmentAudio(),
    };
    const timeRef = { current: 0 };
    const controller = new e.PlaybackController(
      { video, systemAudio: { element: sys, offset: 0.2 }, micAudio: { element: mic, offset: 0.4 }, webcam: { element: cam, offset: 0.1 },
        music: null, musicDuration: 0, mediaReady: true, segments: [seg], textSegments: [] },
      { timeRef, renderFrame: () => {}, updatePlayhead: () => {}, setIsPlaying: () => {}, reportError: (x) => console.error(x) },
    );
    let presented = 0;
    let firstFrames = null;
    let lastFrames = 0;
    const count = (_now, meta) => {
      presented++;
      firstFrames ??= meta.presentedFrames;
      lastFrames = meta.presentedFrames;
      video.requestVideoFrameCallback(count);
    };
    video.requestVideoFrameCallback(count);
    await controller.start();
    const startSource = video.currentTime;
    await new Promise((r) => setTimeout(r, PLAY_SECONDS * 1000));
    const span = video.currentTime - startSource;
    controller.stop();
    const drift = { system: sys.currentTime - (video.currentTime - 0.2), mic: mic.currentTime - (video.currentTime - 0.4), webcam: cam.currentTime - (video.currentTime - 0.1) };

    // Autosave of a large document.
    const project = { ...e.newProjectDefaults(null, 'macos-006') };
    const n = SEGMENTS / 4;
    project.mainVideoSegments = Array.from({ length: n }, (_, i) => ({ ...seg, id: `v${i}`, startTime: i, endTime: i + 1, sourceStart: i, sourceEnd: i + 1, webcam: e.defaultSegmentWebcam() }));
    project.zoomSegments = Array.from({ length: n }, (_, i) => ({ id: `z${i}`, startTime: i, endTime: i + 0.5, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ' }));
    project.textSegments = Array.from({ length: n }, (_, i) => ({ id: `t${i}`, startTime: i, endTime: i + 0.5, enabled: true, content: `Caption ${i}`, position: 'bottom-center', style: { fontSize: 48 }, transition: { in: 'fade', out: 'fade', duration: 0.3 } }));
    project.webcamSegments = Array.from({ length: n }, (_, i) => ({ id: `w${i}`, startTime: i, endTime: i + 0.5 }));
    const runs = 10;
    let text = '';
    let t = performance.now();
    for (let i = 0; i < runs; i++) text = e.serializeDocument(project);
    const serialiseMs = (performance.now() - t) / runs;
    t = performance.now();
    for (let i = 0; i < runs; i++) await e.invoke('write_text_file', { path: `${folder}/v2-project.json`, content: text });
    const writeMs = (performance.now() - t) / runs;
    return { presented, frames: lastFrames - (firstFrames ?? 0), span, fileFrames: span * 30, drift, serialiseMs, writeMs, bytes: text.length };
  }, { folder, PLAY_SECONDS, SEGMENTS });
  console.log(`playback ${PLAY_SECONDS} s (2 audio tracks + webcam): ${result.presented} frame callbacks for ${result.fileFrames.toFixed(0)} frames in the file (ratio ${(result.presented / result.fileFrames).toFixed(3)}); side-track drift system ${result.drift.system.toFixed(3)} s, mic ${result.drift.mic.toFixed(3)} s, webcam ${result.drift.webcam.toFixed(3)} s`);
  console.log(`autosave of ${SEGMENTS} segments (${(result.bytes / 1024).toFixed(0)} KiB): serialise ${result.serialiseMs.toFixed(2)} ms, write ${result.writeMs.toFixed(2)} ms`);
} finally {
  await browser.close();
  await core.stop();
}
