// Playback in the shell's own editor window: the core starts its Chromium on the
// desktop (DISPLAY) and opens the editor there, as it does for a user. The user's
// actions are real input at on-screen positions (xdotool): ▶ in the toolbar,
// Space, a click on the preview, the ruler, Export Video. The test control
// surface only reads the page (where a control is, the clock) and answers the
// save dialog. For a monitor, a window and an area capture, with and without
// system audio: Play runs the clock and the browser's sound reaches the desktop's
// sound server (a stream of the browser's in `pactl list sink-inputs`), Space and
// the preview stop it and start it again. The editor's start by itself, before any
// click in it, is heard too: the stream carries the capture's tone. Then the
// monitor capture's preview, paused at three moments (before a zoom, in its ramp, just inside it), is held
// against the exported MP4's frames at the same moments.
// scripts/test runs it on its private desktop; by hand: `. scripts/lib/desktop.sh;
// desktop_start`, then `cd e2e && VANTELOR_BINARY=… node --test ./editor_shell_playback.test.mjs`.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { profileProcesses } from './harness.mjs';
import { grab } from './desktop_image.mjs';
import { browserStreams, streamLevel } from './sound_streams.mjs';
import { clickOn as clickOnPage, pageOrigin as originOf, playState as stateOf, rectOf as rectIn, startShellCore, throughTerms, until } from './shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
for (const tool of ['xdotool', 'xsetroot', 'import', 'pactl', 'paplay', 'parec', 'ffmpeg', 'ffprobe']) {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
  } catch {
    throw new Error(`this test needs ${tool}, which is not installed (scripts/setup installs it)`);
  }
}

const SHOTS = join(dirname(fileURLToPath(import.meta.url)), 'output', 'editor-shell-playback');
rmSync(SHOTS, { recursive: true, force: true });
mkdirSync(SHOTS, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where the exported frame and the paused preview must agree: both scaled to
// 480 × 270 and compared by PSNR. Agreeing frames differ by the scalers, the
// encoder and the cursor's smoothing (28–29 dB here); a zoom drawn at another
// stage of its ramp, or not at all, moves every edge of the picture (about 10 dB).
const SIMILAR_DB = 22;

// The zoom the monitor capture's project holds, with the new-segment eases.
const ZOOM = { id: 'z1', startTime: 2.2, endTime: 3.6, level: 1.5, targetX: 0.3, targetY: 0.35, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ' };
const MOMENTS = [
  { name: 'before the zoom', t: 0.9 },
  { name: 'in the zoom ramp', t: ZOOM.startTime - ZOOM.easeIn / 2 },
  { name: 'just inside the zoom', t: ZOOM.startTime + 0.25 },
];

const CAPTURES = [
  { kind: 'monitor', seconds: 5, systemAudio: true, target: { capture_mode: 'monitor', target_monitor: 0 } },
  { kind: 'window', seconds: 3, systemAudio: false, target: { capture_mode: 'window', target_window: 'Vantelor' } },
  { kind: 'area', seconds: 3, systemAudio: true, target: { capture_mode: 'area', capture_area: { x: 64, y: 48, width: 1280, height: 720 } } },
];

// An X bitmap (XBM) tile of `size` pixels square, checkered in `square`s.
function checkerBitmap(size, square) {
  const bytes = [];
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x += 8) {
      let byte = 0;
      for (let bit = 0; bit < 8; bit++) {
        if ((Math.floor((x + bit) / square) + Math.floor(y / square)) % 2) byte |= 1 << bit;
      }
      bytes.push(`0x${byte.toString(16).padStart(2, '0')}`);
    }
  }
  return `#define checker_width ${size}\n#define checker_height ${size}\nstatic unsigned char checker_bits[] = {\n${bytes.join(',')}};\n`;
}

function ffprobe(file, entries) {
  return execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', entries, '-of', 'csv=p=0', file], { encoding: 'utf8' }).trim();
}

// The PSNR (dB) of two pictures of one scene, both at the same small size.
function psnrOf(a, b) {
  const run = spawnSync('ffmpeg', [
    '-hide_banner', '-i', a, '-i', b, '-lavfi',
    '[0]scale=480:270:flags=area,format=rgb24[a];[1]scale=480:270:flags=area,format=rgb24[b];[a][b]psnr', '-f', 'null', '-',
  ], { encoding: 'utf8' });
  const m = /PSNR .* average:(inf|[\d.]+)/.exec(run.stderr ?? '');
  if (!m) throw new Error(`ffmpeg could not compare ${a} and ${b}: ${run.stderr}`);
  return m[1] === 'inf' ? Infinity : Number(m[1]);
}

test('Play, Space and the preview play and pause in the shell\'s editor, with sound; the paused preview matches the export', { timeout: 1500000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantelor-shell-playback-'));
  const profile = join(home, '.local/share/Vantelor/chromium-profile');
  // A checkered root, squares large enough to outlast the comparison's scaling:
  // a zoom drawn at another scale or place moves their edges.
  const checker = join(home, 'checker.xbm');
  writeFileSync(checker, checkerBitmap(192, 96));
  execFileSync('xsetroot', ['-bitmap', checker, '-fg', '#d87018', '-bg', '#1f3b73']);
  const TONE = join(home, 'tone.wav');
  const core = await startShellCore(home);
  t.after(async () => {
    await core.stop();
    for (const pid of profileProcesses(profile)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // ended meanwhile
      }
    }
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });
  const { ipc, evaluate } = core;
  const failWith = (e) => {
    writeFileSync(join(SHOTS, 'core.log'), core.log());
    throw new Error(`${e.message}\n--- the core's log ---\n${core.log().slice(-4000)}`, { cause: e });
  };

  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000:duration=30', '-af', 'volume=0.5', TONE]);
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000:duration=30', '-af', 'volume=0.5', TONE]);
  await throughTerms(core);

  async function record({ seconds, systemAudio, target }) {
    const options = {
      capture_mode: 'monitor', target_window: null, target_monitor: null, target_monitor_id: null, capture_area: null,
      windows_hwnd: null, fps: 30, resolution: 'auto', audio_device: null, include_system_audio: systemAudio,
      include_microphone: false, enable_auto_edit: false, camera: null, macos_window_id: null, ...target,
    };
    // What the desktop plays meanwhile is the capture's system audio: a tone, so
    // its playback is sound the browser sends on (silence it may hold back).
    const tone = spawn('paplay', ['--device=vsink', TONE], { stdio: 'ignore' });
    const from = core.log().length;
    let started, stopped;
    try {
      started = await ipc('start_recording', { options });
      await until('the first second of frames', () => /Timer: \d+ frames sent in/.test(core.log().slice(from)));
      await sleep(seconds * 1000);  // the capture's own length
      stopped = await ipc('stop_recording', { recordingId: started.recording_id });
    } finally {
      tone.kill();
    }
    await until('the capture\'s metadata', () => existsSync(join(dirname(stopped.file_path), 'metadata.msgpack')));
    return { id: started.recording_id, videoPath: stopped.file_path, folder: dirname(stopped.file_path) };
  }

  const pageOrigin = (label) => originOf(core, label);
  const rectOf = (label, selector) => rectIn(core, label, selector);
  const clickOn = (label, origin, selector, at) => clickOnPage(core, label, origin, selector, at);
  const key = (name) => execFileSync('xdotool', ['key', '--clearmodifiers', name]);
  const playState = (label) => stateOf(core, label);
  const seconds = (clock) => {
    const m = /^(\d+):(\d+(?:\.\d+)?)$/.exec(clock);
    return m ? Number(m[1]) * 60 + Number(m[2]) : NaN;
  };

  // Running: the clock moves on, and the browser's sound of a capture that has
  // some reaches the sound server.
  async function plays(label, how, sound) {
    const before = seconds((await playState(label)).clock);
    await until(`${how} to start playback`, async () => (await playState(label))?.playing, 30000);
    await until(`the clock to run after ${how}`, async () => {
      const now = seconds((await playState(label)).clock);
      return now !== before && now > 0;
    }, 30000);
    if (sound) await until(`the browser's sound stream after ${how}`, () => browserStreams(profileProcesses(profile)).length > 0, 30000);
    const state = await playState(label);
    assert.notEqual(state.notice, 'playbackFailed', `${how}: the window says playback failed`);
  }
  async function carriesTheTone(how) {
    // A stream may open before its sound arrives: each is read again until the
    // tone comes. A half-scale tone reads about 0.04 on a stream's monitor here;
    // silence reads 0.
    let levels = [];
    await until(`the capture's tone in the browser's sound after ${how}`, async () => {
      const streams = browserStreams(profileProcesses(profile));
      levels = await Promise.all(streams.map((s) => streamLevel(s.index).catch(() => 0)));
      return levels.some((l) => l > 0.004);
    }, 30000).catch((e) => {
      throw new Error(`${e.message} (the browser's streams play at RMS ${levels.join(', ') || 'none'})`);
    });
    t.diagnostic(`${how}: the browser's streams play at RMS ${levels.map((l) => l.toFixed(3)).join(', ')}`);
  }
  async function pausedBy(label, how) {
    await until(`${how} to pause playback`, async () => (await playState(label))?.playing === false, 30000).catch((e) => {
      throw new Error(`${e.message} (the keyboard's window: ${execFileSync('xdotool', ['getwindowfocus', 'getwindowname'], { encoding: 'utf8' }).trim()})`);
    });
    const stopped = (await playState(label)).clock;
    await until('the clock to hold still', async () => {
      await sleep(300);
      return (await playState(label)).clock === stopped;
    }, 10000);
  }

  async function screenBox(label, origin, selector) {
    const r = await until(`${selector} on screen`, () => rectOf(label, selector));
    return { x: Math.round(origin.x + r.x), y: Math.round(origin.y + r.y), width: Math.floor(r.width), height: Math.floor(r.height) };
  }

  // The preview paused at each moment, then the export, frame by frame.
  async function matchesExport({ label, origin, duration }) {
    const fps = 30;
    const previews = [];
    for (const [i, moment] of MOMENTS.entries()) {
      // The ruler seeks to the time under the pointer, measured along the video lane.
      const lane = await rectOf(label, '.timeline-lane.video');
      const ruler = await rectOf(label, '[data-testid=timeline-ruler]');
      const want = lane.x + (moment.t / duration) * lane.width;
      // Of the pixels near it, the one whose time lies nearest a frame's.
      let best = null;
      for (let x = Math.floor(want) - 3; x <= Math.ceil(want) + 3; x++) {
        const time = ((x - lane.x) / lane.width) * duration;
        const off = Math.abs(time * fps - Math.round(time * fps));
        if (!best || off < best.off) best = { x, time, off };
      }
      execFileSync('xdotool', ['mousemove', '--sync', String(Math.round(origin.x + best.x)), String(Math.round(origin.y + ruler.y + ruler.height / 2))]);
      execFileSync('xdotool', ['click', '1']);
      // Off the timeline at once, so hovering it does not scrub the paused video.
      const stage = await screenBox(label, origin, '.editor-stage');
      execFileSync('xdotool', ['mousemove', '--sync', String(stage.x + stage.width - 8), String(stage.y + 8)]);
      await until(`the clock at ${best.time.toFixed(2)} s`, async () => Math.abs(seconds((await playState(label)).clock) - best.time) < 0.011, 30000);
      // Painted when the picture stops changing: the canvas as the page drew it
      // (another window may lie over part of the screen).
      const file = join(SHOTS, `preview-${i + 1}.png`);
      let last = null;
      await until(`the preview painted at ${best.time.toFixed(2)} s`, async () => {
        await sleep(250);
        const url = await evaluate(label, `document.querySelector('.v2-preview-canvas')?.toDataURL('image/png') ?? null`);
        if (!url) return false;
        const same = url === last;
        last = url;
        return same;
      }, 30000);
      writeFileSync(file, Buffer.from(last.slice(last.indexOf(',') + 1), 'base64'));
      previews.push({ ...moment, time: best.time, file });
      if (i === 1) grab(await screenBox(label, origin, 'body'), join(SHOTS, 'paused-mid-zoom.png'));
    }

    // The export, from the header's Export Video and the dialog's Export.
    const out = join(home, 'export.mp4');
    const before = core.openedCount();
    await clickOn(label, origin, '[data-testid=export]');
    await until('the export dialog', () => rectOf(label, '[data-testid=export-button]'), 30000);
    await ipc('test:answer_dialog', { paths: [out] });
    await clickOn(label, origin, '[data-testid=export-button]');
    await until('the export to be written and opened', () => core.openedCount() > before && existsSync(out), 600000);
    const outFps = ffprobe(out, 'stream=r_frame_rate').split('/').map(Number);
    const rate = outFps[0] / (outFps[1] || 1);

    const results = [];
    for (const [i, p] of previews.entries()) {
      const n = Math.round(p.time * rate);
      const frame = join(SHOTS, `export-${i + 1}.png`);
      execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', out, '-vf', `select=eq(n\\,${n})`, '-frames:v', '1', frame]);
      results.push({ ...p, frame: n, db: psnrOf(p.file, frame) });
    }
    const text = results.map((r) => `${r.name} (${r.time.toFixed(3)} s, frame ${r.frame}): ${r.db.toFixed(1)} dB`).join('; ');
    t.diagnostic(text);
    for (const r of results) assert.ok(r.db >= SIMILAR_DB, `the paused preview and the export differ ${r.name}: ${text}`);
  }

  for (const capture of CAPTURES) {
    await t.test(`${capture.kind} capture, ${capture.systemAudio ? 'with' : 'without'} system audio: Play, Space and the preview`, async () => {
      const cap = await record(capture);
      capture.cap = cap;
      if (capture.kind === 'monitor') {
        const duration = Number(ffprobe(cap.videoPath, 'stream=duration'));
        capture.duration = duration;
        // A saved project: the default style with a zoom, motion blur off (a paused
        // picture has no motion to blur, the exported one would).
        writeFileSync(join(cap.folder, 'v2-project.json'), JSON.stringify({
          videoSegments: [{
            id: 'v1', startTime: 0, endTime: duration, sourceStart: 0, sourceEnd: duration, speed: 1,
            audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
          }],
          zoomSegments: [ZOOM], textSegments: [], webcamSegments: [],
          motionBlur: { enabled: false, strength: 0.04, samples: 6, shutterAngle: 0.2 },
        }));
      }
      await ipc('show_editor_window', { recordingId: cap.id, videoPath: cap.videoPath, isV2: true, title: 'Editor' });
      const label = await until('the editor window', async () => (await ipc('test:windows')).find((w) => w.label.startsWith('editor') && w.label.includes(cap.id.replace(/[^A-Za-z0-9]/g, '-')))?.label);
      capture.label = label;
      await until('the editor\'s preview to be playable', () => evaluate(label, `document.querySelector('[data-testid=editor-preview]')?.getAttribute('role') === 'button'`), 120000);
      // It starts by itself once, before any click: stopped with ▶ first, which
      // also gives the window the keyboard.
      await until('playback to start by itself', async () => (await playState(label))?.playing, 60000);
      // With sound: the shell lets its pages play before any gesture, so this first
      // start is heard, the capture's tone and not the silence a browser holds it to.
      if (capture.systemAudio) await carriesTheTone('the start by itself');
      const origin = await pageOrigin(label);
      await clickOn(label, origin, '[data-testid=toolbar-play]');
      await pausedBy(label, '▶ while it played by itself');

      for (let round = 1; round <= 2; round++) {
        await clickOn(label, origin, '[data-testid=toolbar-play]');
        await plays(label, `▶ (round ${round})`, capture.systemAudio);
        if (round === 1) grab({ ...(await screenBox(label, origin, 'body')) }, join(SHOTS, `${capture.kind}-playing.png`));
        key('space');
        await pausedBy(label, `Space (round ${round})`);
      }
      await clickOn(label, origin, '[data-testid=editor-preview]');
      await plays(label, 'a click on the preview', capture.systemAudio);
      await clickOn(label, origin, '[data-testid=editor-preview]');
      await pausedBy(label, 'a second click on the preview');
      key('space');
      await plays(label, 'Space', capture.systemAudio);
      key('space');
      await pausedBy(label, 'Space');
      capture.origin = origin;
    }).catch(failWith);
    if (capture.kind === 'monitor') {
      await t.test(`the paused preview matches the exported frame at three moments (PSNR ≥ ${SIMILAR_DB} dB at 480 × 270)`, () => matchesExport(capture)).catch(failWith);
    }
    // Closed, so the next capture's editor is the one on top.
    if (capture.label) {
      await ipc('test:close_request', { label: capture.label });
      await until('the editor to close', async () => !(await ipc('test:windows')).some((w) => w.label === capture.label), 60000);
    }
  }

});
