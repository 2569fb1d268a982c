// Exporting from the editor against the real core: the export dialog on its
// test page over a fixture capture made with FFmpeg (a clip that turns from red
// to blue at 1 s, silent system audio, a microphone tone, two clicks), the save
// dialog answered through the test control surface, and the results probed
// with ffprobe. A loopback sink stands in for the product's API.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openWindow, requireFrontEnd, startCore, waitForLog } from './harness.mjs';

await requireFrontEnd();
const HARNESS = '/test/export-harness.html';
const SHOTS = process.env.VANTELOR_SCREENSHOTS;

function makeCapture(folder) {
  mkdirSync(folder, { recursive: true });
  // Red for the first second, blue after; libx264's defaults give B-frames.
  execFileSync('ffmpeg', [
    '-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=c=red:s=320x180:r=30:d=3',
    '-vf', "drawbox=x=0:y=0:w=320:h=180:color=blue:t=fill:enable='gte(t,1)'",
    '-c:v', 'libx264', '-pix_fmt', 'yuv420p', join(folder, 'recording.mp4'),
  ]);
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'anullsrc=r=48000:cl=stereo:d=3', '-c:a', 'pcm_s16le', join(folder, 'audio.wav')]);
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=f=440:r=48000:d=3', '-af', 'volume=0.05', '-c:a', 'pcm_s16le', join(folder, 'mic_audio.wav')]);
}

const probe = (path) =>
  JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format', '-of', 'json', path]).toString());

// The centre pixel of the frame at t seconds.
function pixelAt(path, t) {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-ss', String(t), '-i', path, '-frames:v', '1', '-vf', 'crop=2:2:iw/2:ih/2', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
  return [raw[0], raw[1], raw[2]];
}

// Seconds where the sound gets loud after at least 0.2 s of near silence (the mic tone is quiet).
function onsets(path) {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-ac', '1', '-ar', '8000', '-f', 's16le', '-'], { maxBuffer: 1 << 26 });
  const out = [];
  let quiet = 0;
  for (let i = 0; i < raw.length / 2; i++) {
    const v = Math.abs(raw.readInt16LE(i * 2));
    if (v > 6000) {
      if (quiet >= 1600) out.push(i / 8000);
      quiet = 0;
    } else quiet++;
  }
  return out;
}

const segment = (id, startTime, endTime, sourceStart, sourceEnd) => ({
  id, startTime, endTime, sourceStart, sourceEnd, speed: 1,
  webcam: { enabled: false, layout: 'hidden', size: 0.25, splitRatio: 0.3, style: {}, autoResizeWithZoom: true },
  audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false },
});

const presses = [
  { timestamp: 0, x: 100, y: 100, button_pressed: false, cursor_type: 'arrow' },
  { timestamp: 0.5, x: 100, y: 100, button_pressed: true, cursor_type: 'arrow' },
  { timestamp: 0.6, x: 100, y: 100, button_pressed: false, cursor_type: 'arrow' },
  { timestamp: 2.2, x: 200, y: 100, button_pressed: true, cursor_type: 'arrow' },
  { timestamp: 2.3, x: 200, y: 100, button_pressed: false, cursor_type: 'arrow' },
];

describe('export from the editor', () => {
  let core;
  let browser;
  let page;
  let folder;
  let outDir;
  const reports = [];
  let sink;
  const records = mkdtempSync(join(tmpdir(), 'vantelor-opened-'));
  const openerRecord = join(records, 'opened.jsonl');
  // The programs the core would have started to open files, one argv a line.
  const opened = () => (existsSync(openerRecord) ? readFileSync(openerRecord, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l).argv) : []);

  before(async () => {
    sink = createServer((req, res) => {
      let body = '';
      req.on('data', (c) => (body += c));
      req.on('end', () => {
        reports.push({ method: req.method, url: req.url, type: req.headers['content-type'], body });
        res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'content-type' });
        res.end('{}');
      });
    });
    await new Promise((r) => sink.listen(0, '127.0.0.1', r));
    core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_API_BASE: `http://127.0.0.1:${sink.address().port}`, VANTELOR_OPENER_RECORD: openerRecord } });
    folder = join(core.home, 'Documents', 'Vantelor', 'Recordings', '2024-05-01_10-20-30,_Fixture');
    makeCapture(folder);
    outDir = join(core.home, 'Videos');
    mkdirSync(outDir, { recursive: true });
    browser = await launchBrowser();
    ({ page } = await openWindow(browser, core));
    await page.goto(core.origin + HARNESS);
    await page.waitForSelector('body[data-harness="ready"]', { state: 'attached' });
  });

  after(async () => {
    await browser?.close();
    await core?.stop();
    await new Promise((r) => sink?.close(r));
    rmSync(records, { recursive: true, force: true });
  });

  const control = async (name, args = {}) => {
    const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
    const text = await res.text();
    if (!res.ok) throw new Error(`${name}: ${res.status} ${text}`);
    return text ? JSON.parse(text) : null;
  };

  const open = (project = {}, extra = {}) =>
    page.evaluate((f) => window.__vantelorExport.openDialog(f), {
      project: { backgroundType: 'color', solidColor: '#00ff00', backgroundShadow: 0, padding: 0, borderRadius: 0, canvasAspectRatio: 'auto', motionBlur: { enabled: false, strength: 0, samples: 1, shutterAngle: 0 }, ...project },
      videoPath: join(folder, 'recording.mp4'),
      videoWidth: 320,
      videoHeight: 180,
      sourceDuration: 3,
      cursorData: presses,
      trackSync: { screen_start_offset_ms: 0, system_audio_start_offset_ms: 0, mic_start_offset_ms: 0 },
      email: 'someone@example.com',
      shareEmail: false,
      ...extra,
    });

  // Picks the settings, answers the save dialog with `path` and presses Export.
  async function exportTo(path, { resolution = 'original', format = 'mp4' } = {}) {
    await page.getByTestId(`format-${format}`).click();
    await page.getByTestId(`resolution-${resolution}`).click();
    await control('test:answer_dialog', { paths: [path] });
    await page.getByTestId('export-button').click();
  }

  // Resolves when the dialog closes itself after a successful run.
  const waitDone = async () => {
    const before = await page.evaluate(() => window.__vantelorExport.closes.length);
    return () => page.waitForFunction((n) => window.__vantelorExport.closes.length > n, before, { timeout: 60000 });
  };

  test('composed frames: the padded box, a gap with the backdrop alone, text scaled to the output', async () => {
    const px = await page.evaluate(() => {
      const { ExportFrameComposer } = window.__vantelorExport.exportFrame;
      const source = document.createElement('canvas');
      source.width = 320;
      source.height = 180;
      const s = source.getContext('2d');
      s.fillStyle = '#ff0000';
      s.fillRect(0, 0, 320, 180);
      const config = {
        outputWidth: 192, outputHeight: 108, videoWidth: 320, videoHeight: 180, duration: 3, sourceEnd: 3, fps: 30, segments: [],
        padding: 10, borderRadius: 0, background: { type: 'color', color: '#00ff00', shadow: 0 }, recordingDir: null,
        zoomRegions: [], speedRegions: [], zoomEaseIn: 0.3, zoomEaseOut: 0.3, zoomEasing: 'ease-in-out',
        motionBlur: { enabled: false, strength: 0, samples: 1, shutterAngle: 0 }, showCursor: false, cursorSize: 48, cursorData: [],
        cursorBounds: { minX: 0, maxX: 320, minY: 0, maxY: 180 }, cursorMode: 'fixed', cursorPresetId: 'default', dynamicBasePresetId: 'default',
        clickAnimationType: 'none', cropRegion: null, trimRegions: [], quickTrimStart: 0, quickTrimEnd: 0, webcamPath: null, webcamOffset: 0,
        webcamSegments: [],
        textLanes: [{ id: 't', name: 'T', position: 'top-left', style: { fontSize: 90, color: '#0000ff', backgroundColor: '#0000ff', padding: 0, borderRadius: 0 }, transitionIn: 'none', transitionOut: 'none', segments: [{ id: 's', startTime: 2, endTime: 3, content: 'W' }] }],
      };
      const c = new ExportFrameComposer(config);
      const read = (x, y) => Array.from(c.canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
      c.compose(source, { outputTime: 0, sourceTime: 0 }, null);
      const frame = { inside: read(96, 54), left: read(5, 54), top: read(96, 3) };
      c.compose(null, { outputTime: 1, sourceTime: null }, null);
      const gap = read(96, 54);
      // 90 px text on a 180 px reference becomes 54 px on the 108 px output:
      // its box starts at the 8 % margin (15, 8) and ends well inside the frame.
      c.compose(source, { outputTime: 2.5, sourceTime: 2.5 }, null);
      const text = { start: read(17, 12), below: read(17, 75) };
      c.dispose();
      return { frame, gap, text };
    });
    const near = (got, want) => got.every((v, i) => Math.abs(v - want[i]) < 40);
    assert.ok(near(px.frame.inside, [255, 0, 0]) && near(px.frame.left, [0, 255, 0]) && near(px.frame.top, [0, 255, 0]), JSON.stringify(px.frame));
    assert.ok(near(px.gap, [0, 255, 0]), JSON.stringify(px.gap));
    assert.ok(near(px.text.start, [0, 0, 255]) && !near(px.text.below, [0, 0, 255]), JSON.stringify(px.text));
  });

  test('an MP4 of the capture: size, frames, AAC, duration, no partial, opened, reported', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] });
    assert.equal(await page.getByTestId('export-size').textContent(), '1920 × 1080');
    await page.getByTestId('resolution-original').click();
    assert.equal(await page.getByTestId('export-size').textContent(), '320 × 180');
    if (SHOTS) await page.screenshot({ path: join(SHOTS, 'export-settings-en.png') });
    const out = join(outDir, 'whole.mp4');
    const done = await waitDone();
    await exportTo(out);
    await page.getByTestId('export-progress').waitFor();
    if (SHOTS) {
      await page.waitForFunction(() => parseFloat(document.getElementById('export-progress-badge')?.textContent ?? '0') >= 20, null, { timeout: 30000 });
      await page.screenshot({ path: join(SHOTS, 'export-progress-en.png') });
    }
    await done();
    const info = probe(out);
    const v = info.streams.find((s) => s.codec_type === 'video');
    const a = info.streams.find((s) => s.codec_type === 'audio');
    assert.deepEqual([v.codec_name, v.width, v.height, Number(v.nb_read_frames)], ['h264', 320, 180, 180]);
    assert.equal(a.codec_name, 'aac');
    assert.ok(Math.abs(Number(info.format.duration) - 3) < 0.1, info.format.duration);
    assert.deepEqual(readdirSync(outDir).filter((n) => n.includes('partial')), []);
    assert.ok(pixelAt(out, 0.5)[0] > 200 && pixelAt(out, 2)[2] > 200, 'red then blue');
    assert.ok(opened().some((argv) => argv.includes(out)), JSON.stringify(opened()));
    // The render report: keys in the service's order, no e-mail without consent.
    const deadline = Date.now() + 5000;
    while (!reports.some((r) => r.method === 'POST' && r.url === '/render/event') && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    const report = reports.find((r) => r.method === 'POST' && r.url === '/render/event');
    assert.equal(report?.type, 'application/json');
    assert.ok(report, 'render report sent');
    const body = JSON.parse(report.body);
    assert.deepEqual(Object.keys(body), ['device_id', 'device_os', 'app_version', 'email', 'video_duration', 'render_duration', 'output_size', 'compressed_size', 'resolution', 'output_format', 'success']);
    assert.deepEqual([body.email, body.device_os, body.resolution, body.output_format, body.success, body.output_size], [null, 'linux', '320x180', 'mp4', true, readFileSync(out).length]);
  });

  test('a capture left in fragments (a full disk, a crash) plays in the preview and exports whole', async () => {
    const fragmented = join(dirname(folder), '2024-05-01_10-20-31,_Fragmented');
    mkdirSync(fragmented, { recursive: true });
    const video = join(fragmented, 'recording.mp4');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', join(folder, 'recording.mp4'), '-c', 'copy', '-movflags', '+frag_keyframe+empty_moov+default_base_moof', '-frag_duration', '1000000', video]);
    // A capture cut short has no index of its fragments at the end: only an
    // FFmpeg that finished writes one.
    const bytes = readFileSync(video);
    let end = 0;
    while (end + 8 <= bytes.length && bytes.toString('latin1', end + 4, end + 8) !== 'mfra') end += bytes.readUInt32BE(end);
    assert.ok(end < bytes.length, 'FFmpeg indexed its fragments at the end');
    writeFileSync(video, bytes.subarray(0, end));
    for (const name of ['audio.wav', 'mic_audio.wav']) copyFileSync(join(folder, name), join(fragmented, name));

    // The editor's preview is a <video> on the asset route: it seeks into the
    // last fragment, shows its picture and plays on from there.
    const preview = await page.evaluate(async (src) => {
      const v = document.createElement('video');
      v.muted = true;
      v.src = src;
      document.body.append(v);
      await new Promise((resolve, reject) => {
        v.onloadedmetadata = resolve;
        v.onerror = () => reject(new Error(`video error ${v.error?.code}`));
      });
      v.currentTime = 2.5;
      await new Promise((resolve) => (v.onseeked = resolve));
      const c = document.createElement('canvas');
      c.width = 320;
      c.height = 180;
      const g = c.getContext('2d');
      g.drawImage(v, 0, 0);
      const [r, , b] = g.getImageData(160, 90, 1, 1).data;
      v.currentTime = 0.2;
      await new Promise((resolve) => (v.onseeked = resolve));
      await v.play();
      const from = v.currentTime;
      const ceiling = Date.now() + 20000;
      await new Promise((resolve, reject) => {
        const check = () => (v.currentTime > from + 0.3 ? resolve() : Date.now() > ceiling ? reject(new Error('the preview did not play')) : setTimeout(check, 20));
        check();
      });
      v.remove();
      return { duration: v.duration, r, b };
    }, `/asset/${encodeURIComponent(video)}`);
    assert.ok(Math.abs(preview.duration - 3) < 0.1, JSON.stringify(preview));
    assert.ok(preview.b > 200 && preview.r < 60, JSON.stringify(preview));

    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] }, { videoPath: video });
    const out = join(outDir, 'fragmented.mp4');
    const done = await waitDone();
    await exportTo(out);
    await done();
    const v = probe(out).streams.find((s) => s.codec_type === 'video');
    assert.deepEqual([v.width, v.height, Number(v.nb_read_frames)], [320, 180, 180]);
    assert.ok(pixelAt(out, 0.5)[0] > 200 && pixelAt(out, 2)[2] > 200 && pixelAt(out, 2.9)[2] > 200, 'red then blue to the end');
  });

  test('a cut: the picture and the clicks land where the timeline has them', async () => {
    // Source 0-1 (red) and 2-3 (blue) back to back: the blue starts at 1 s,
    // the click at source 2.2 plays at 1.2 s, the one at 0.5 at 0.5 s.
    await open({ mainVideoSegments: [segment('a', 0, 1, 0, 1), segment('b', 1, 2, 2, 3)], clickSoundType: 'click_01', clickSoundVolume: 1 });
    const out = join(outDir, 'cut.mp4');
    const done = await waitDone();
    await exportTo(out);
    await done();
    const info = probe(out);
    const v = info.streams.find((s) => s.codec_type === 'video');
    const a = info.streams.find((s) => s.codec_type === 'audio');
    assert.equal(Number(v.nb_read_frames), 120);
    assert.ok(Math.abs(Number(a.duration) - Number(v.duration)) < 0.1, `audio ${a.duration} vs video ${v.duration}`);
    assert.ok(pixelAt(out, 0.8)[0] > 200 && pixelAt(out, 1.2)[2] > 200, 'the cut is at 1 s');
    const heard = onsets(out);
    assert.equal(heard.length, 2, JSON.stringify(heard));
    assert.ok(Math.abs(heard[0] - 0.5) < 0.05 && Math.abs(heard[1] - 1.2) < 0.05, JSON.stringify(heard));
  });

  test('the webcam is read on its own clock: offset by its later start, from either file the recorder leaves', async () => {
    // Yellow for its first second, magenta after; it started 0.5 s after the screen,
    // so at 1.2 s of screen time it is at 0.7 s and still yellow. An older capture
    // keeps the browser's WebM, a newer one the converted MP4.
    for (const [name, codec] of [['webcam.mp4', ['libx264', '-pix_fmt', 'yuv420p']], ['webcam.webm', ['libvpx', '-b:v', '1M']]]) {
      execFileSync('ffmpeg', [
        '-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=c=yellow:s=160x120:r=30:d=3',
        '-vf', "drawbox=x=0:y=0:w=160:h=120:color=magenta:t=fill:enable='gte(t,1)'",
        '-c:v', ...codec, join(folder, name),
      ]);
      const withCam = { ...segment('a', 0, 3, 0, 3), webcam: { enabled: true, layout: 'pip-bottom-right', size: 0.4, splitRatio: 0.3, style: { borderWidth: 0, shadow: false, opacity: 1 }, autoResizeWithZoom: true } };
      await open({ mainVideoSegments: [withCam] }, {
        webcamPath: join(folder, name),
        trackSync: { screen_start_offset_ms: 0, system_audio_start_offset_ms: 0, mic_start_offset_ms: 0, webcam_start_offset_ms: 500 },
      });
      const out = join(outDir, `${name}.mp4`);
      const done = await waitDone();
      await exportTo(out);
      await done();
      const count = (t) => {
        const raw = execFileSync('ffmpeg', ['-v', 'error', '-ss', String(t), '-i', out, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
        let yellow = 0;
        let magenta = 0;
        for (let i = 0; i < raw.length; i += 3) {
          const [r, g, b] = [raw[i], raw[i + 1], raw[i + 2]];
          if (r > 200 && g > 200 && b < 80) yellow++;
          if (r > 200 && g < 80 && b > 200) magenta++;
        }
        return { yellow, magenta };
      };
      const early = count(1.2);
      const late = count(2.0);
      assert.ok(early.yellow > 500 && early.magenta < 50, `${name}: ${JSON.stringify(early)}`);
      assert.ok(late.magenta > 500 && late.yellow < 50, `${name}: ${JSON.stringify(late)}`);
    }
  });

  test('the end of a run: the progress view at 100 % while the file is handed over, then closed, never the settings between', async () => {
    for (const [language, finalizing] of [['en', 'Finalizing...'], ['ja', '仕上げ中...']]) {
      await open({ mainVideoSegments: [segment('a', 0, 1, 0, 1)] }, { language });
      // Every view the dialog's content goes through, down to its removal after the closing animation.
      await page.evaluate(() => {
        const views = ['settings'];
        const now = () => {
          if (document.querySelector('[data-testid="export-settings"]')) return 'settings';
          return document.querySelector('[data-testid="export-progress"]')?.getAttribute('data-view') ?? 'none';
        };
        new MutationObserver(() => {
          if (views.at(-1) !== now()) views.push(now());
        }).observe(document.body, { subtree: true, childList: true, attributes: true });
        window.__exportViews = views;
      });
      // The hand-over, the run's last step, waits until the dialog has been looked at.
      let reached;
      let release;
      const handOver = new Promise((r) => (reached = r));
      const held = new Promise((r) => (release = r));
      await page.route('**/ipc/open_file_with_default_app', async (route) => {
        reached();
        await held;
        await route.continue();
      });
      try {
        const out = join(outDir, `end-${language}.mp4`);
        const done = await waitDone();
        await exportTo(out);
        await handOver;
        const shown = await page.evaluate(() => ({
          view: document.querySelector('[data-testid="export-progress"]')?.getAttribute('data-view') ?? null,
          settings: !!document.querySelector('[data-testid="export-settings"]'),
          stage: document.querySelector('[data-testid="export-stage"]')?.textContent ?? null,
          badge: document.getElementById('export-progress-badge')?.textContent ?? null,
          cancel: !!document.querySelector('[data-testid="cancel-export"]'),
        }));
        if (SHOTS) await page.screenshot({ path: join(SHOTS, `export-end-${language}.png`) });
        const { badge, ...rest } = shown;
        assert.deepEqual(rest, { view: 'finished', settings: false, stage: finalizing, cancel: false });
        assert.match(badge, /^100(\.0)?%$/);
        release();
        await done();
        await page.waitForFunction(() => !document.querySelector('[data-testid="export-dialog"]'), null, { timeout: 30000 });
        assert.deepEqual(await page.evaluate(() => window.__exportViews), ['settings', 'progress', 'finished', 'none']);
        assert.ok(opened().some((argv) => argv.includes(out)), JSON.stringify(opened()));
      } finally {
        release();
        await page.unroute('**/ipc/open_file_with_default_app');
      }
    }
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] }, { language: 'en' });
  });

  test('the compressed copy of an upper-case .MP4 sits beside it, and the export is what opens', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 1, 0, 1)] });
    const out = join(outDir, 'Upper.MP4');
    const done = await waitDone();
    await page.getByTestId('resolution-original').click();
    await page.getByTestId('compress-switch').click();
    await control('test:answer_dialog', { paths: [out] });
    await page.getByTestId('export-button').click();
    await done();
    const copy = join(outDir, 'Upper_compressed.mp4');
    assert.equal(probe(copy).streams.find((x) => x.codec_type === 'video').codec_name, 'h264');
    assert.equal(Number(probe(out).streams.find((x) => x.codec_type === 'video').nb_read_frames), 60);
    const last = opened().at(-1);
    assert.ok(last.includes(out) && !last.includes(copy), JSON.stringify(last));
  });

  test('refusals before any session: a file of the capture, nothing to export', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] });
    await exportTo(join(folder, 'recording.mp4'));
    await page.getByTestId('export-error').waitFor();
    assert.match(await page.getByTestId('export-error').textContent(), /cannot replace a file of the capture/);
    assert.equal(probe(join(folder, 'recording.mp4')).streams[0].width, 320);
    await open({ mainVideoSegments: [segment('a', 0, 0, 0, 0)] });
    await exportTo(join(outDir, 'empty.mp4'));
    await page.getByTestId('export-error').waitFor();
    assert.match(await page.getByTestId('export-error').textContent(), /Nothing to export/);
    if (SHOTS) await page.screenshot({ path: join(SHOTS, 'export-error-en.png') });
    assert.equal(existsSync(join(outDir, 'empty.mp4')), false);
  });

  test('cancel leaves nothing behind and returns to the settings', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] });
    const out = join(outDir, 'cancelled.mp4');
    await exportTo(out, { resolution: '1080p' });
    await page.waitForFunction(() => parseFloat(document.getElementById('export-progress-badge')?.textContent ?? '0') > 0, null, { timeout: 30000 });
    const from = core.log().length;
    await page.getByTestId('cancel-export').click();
    await page.getByTestId('export-settings').waitFor();
    // The core has stopped the export's FFmpeg and taken its output away.
    await waitForLog(core, /\[ChunkExport\] Export cancelled for session/, { from, what: 'the cancelled export' });
    assert.deepEqual(readdirSync(outDir).filter((n) => n.startsWith('cancelled')), []);
    assert.equal(await page.getByTestId('export-error').count(), 0);
  });

  test('FFmpeg killed mid-export is shown as a failure, not a cancel', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] });
    const out = join(outDir, 'killed.mp4');
    await exportTo(out, { resolution: '1080p' });
    await page.getByTestId('export-progress').waitFor();
    // The export's FFmpeg, which reads the frames from its standard input (not
    // a short probe started before it).
    let killed = false;
    const deadline = Date.now() + 15000;
    while (!killed && Date.now() < deadline) {
      let ffmpeg = '';
      try {
        ffmpeg = execFileSync('pgrep', ['-P', String(core.pid), '-f', 'ffmpeg.*pipe:0']).toString().trim().split('\n')[0];
      } catch {
        // not yet
      }
      if (ffmpeg) {
        try {
          process.kill(Number(ffmpeg), 'SIGKILL');
          killed = true;
        } catch (error) {
          if (error.code !== 'ESRCH') throw error;
        }
      }
      if (!killed) await new Promise((r) => setTimeout(r, 50));
    }
    assert.ok(killed, 'the export started FFmpeg');
    await page.getByTestId('export-error').waitFor({ timeout: 30000 });
    // The write or the finalize fails, whichever meets the dead FFmpeg first; either way not a cancel.
    const shown = await page.getByTestId('export-error').textContent();
    assert.match(shown, /Export failed: |FFmpeg/);
    assert.doesNotMatch(shown, /cancelled/);
    assert.deepEqual(readdirSync(outDir).filter((n) => n.startsWith('killed')), []);
  });

  test('a GIF run exports the intermediate MP4 at the GIF rate and hands it to the conversion', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] });
    const out = join(outDir, 'clip.gif');
    const source = join(folder, '_gif_source.mp4');
    const before = await page.evaluate(() => window.__vantelorExport.closes.length);
    await exportTo(out, { format: 'gif', resolution: 'original' });
    // This run's own close (earlier tests closed the dialog too), or its error.
    await page.waitForFunction((n) => window.__vantelorExport.closes.length > n || document.querySelector('[data-testid="export-error"]'), before, { timeout: 120000 });
    if (existsSync(out)) {
      const gif = probe(out).streams[0];
      assert.equal(Number(gif.nb_read_frames), 45);
      assert.equal(existsSync(source), false, 'the intermediate MP4 is removed');
    } else {
      // The conversion is not built in this core: the run reached it with a finished source.
      assert.match(await page.getByTestId('export-error').textContent(), /convert_to_gif/);
      const v = probe(source).streams.find((x) => x.codec_type === 'video');
      assert.deepEqual([v.width, v.height, Number(v.nb_read_frames)], [320, 180, 45]);
      assert.equal(probe(source).streams.some((x) => x.codec_type === 'audio'), false);
    }
  });

  test('the dialog in German', async () => {
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] }, { language: 'de' });
    assert.equal(await page.getByRole('heading').first().textContent(), 'Video exportieren');
    if (SHOTS) await page.screenshot({ path: join(SHOTS, 'export-settings-de.png') });
    await page.getByTestId('format-gif').click();
    if (SHOTS) await page.screenshot({ path: join(SHOTS, 'export-settings-gif-de.png') });
    await open({ mainVideoSegments: [segment('a', 0, 3, 0, 3)] }, { language: 'en' });
  });
});
