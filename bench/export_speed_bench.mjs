// The editor's export against FFmpeg on the same clip, the way the tests run
// the page: the real core (synthetic backends) and Debian's headless Chromium
// with its software GL, the export dialog over a capture folder, Export pressed
// and the time taken until the finished file is handed to the system; then
// `ffmpeg -i recording.mp4 -c:v libx264 -preset veryfast` on the same file, in
// turn with it. Also: the dialog's time estimate and the remaining time shown
// during the run against what the run took, for MP4, GIF and the compressed
// copy, and the end of the run (flush, last writes, finalize) with the
// progress it showed meanwhile.
//   VANTELOR_BINARY=build/vantelor node bench/export_speed_bench.mjs
// LENGTHS (seconds, default "10,30,60"), ROUNDS (default 2), CURSOR=1 adds a
// cursor moving all the time, ESTIMATES=0 skips the GIF and compression runs;
// ROUNDS=0 runs only those. SAMPLES=1 prints the progress texts sampled, LOGS=1
// the page's console during each run.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openWindow, startCore } from '../e2e/harness.mjs';
import { makeBenchCapture, wholeSegment } from './export_capture.mjs';

const LENGTHS = (process.env.LENGTHS ?? '10,30,60').split(',').map(Number);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const CURSOR = process.env.CURSOR === '1';
const ESTIMATES = process.env.ESTIMATES !== '0';
const load = () => loadavg()[0].toFixed(1);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = (s.length - 1) / 2;
  return (s[Math.floor(m)] + s[Math.ceil(m)]) / 2;
};
const span = (xs) => `${Math.min(...xs).toFixed(1)} / ${median(xs).toFixed(1)} / ${Math.max(...xs).toFixed(1)}`;

const records = mkdtempSync(join(tmpdir(), 'vantelor-export-speed-'));
const core = await startCore({ env: { VANTELOR_TEST_CONTROL: '1', VANTELOR_API_BASE: 'http://127.0.0.1:9', VANTELOR_OPENER_RECORD: join(records, 'opened.jsonl') } });
const root = join(core.home, 'Documents', 'Vantelor', 'Recordings');
const outDir = join(core.home, 'Videos');
mkdirSync(outDir, { recursive: true });

async function control(name, args = {}) {
  const res = await core.fetch(`/ipc/${encodeURIComponent(name)}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) });
  if (!res.ok) throw new Error(`${name}: ${res.status} ${await res.text()}`);
}


// A cursor that never rests: a circle every 4 s, sampled every 16 ms.
const cursorPath = (seconds) => Array.from({ length: Math.ceil(seconds / 0.016) }, (_, i) => {
  const t = i * 0.016;
  return { timestamp: t, x: 960 + 500 * Math.cos(t * Math.PI / 2), y: 540 + 300 * Math.sin(t * Math.PI / 2), button_pressed: false, cursor_type: 'arrow' };
});


function timeFfmpeg(video, seconds) {
  const out = join(outDir, `ffmpeg-${seconds}.mp4`);
  return new Promise((resolve, reject) => {
    const t0 = performance.now();
    const p = spawn('ffmpeg', ['-y', '-hide_banner', '-loglevel', 'error', '-i', video, '-c:v', 'libx264', '-preset', 'veryfast', out], { stdio: 'ignore' });
    p.on('exit', (code) => (code === 0 ? resolve((performance.now() - t0) / 1000) : reject(new Error(`ffmpeg exited ${code}`))));
  });
}

const parseEstimate = (text) => {
  const m = /([\d.]+)\s*(second|minute|hour)/.exec(text ?? '');
  if (!m) return NaN;
  return Number(m[1]) * { second: 1, minute: 60, hour: 3600 }[m[2]];
};

const browser = await launchBrowser();
const { page } = await openWindow(browser, core);
const logs = [];
page.on('console', (m) => logs.push({ at: performance.now(), text: m.text() }));
await page.goto(core.origin + '/test/export-harness.html');
await page.waitForSelector('body[data-harness="ready"]', { state: 'attached' });

// One export through the dialog: settings, Export, the save dialog answered;
// the progress texts sampled until the dialog closes itself.
async function exportOnce(capture, seconds, { format = 'mp4', resolution = '1080p', compress = false, tag }) {
  await page.evaluate((f) => window.__vantelorExport.openDialog(f), {
    project: { backgroundType: 'gradient', mainVideoSegments: [wholeSegment(seconds)] },
    videoPath: capture.video, videoWidth: 1920, videoHeight: 1080, sourceDuration: seconds,
    cursorData: CURSOR ? cursorPath(seconds) : [], trackSync: null,
  });
  await page.getByTestId(`format-${format}`).click();
  await page.getByTestId(`resolution-${resolution}`).click();
  if (compress) await page.getByTestId('compress-switch').click();
  // The calibration runs when the dialog opens; its estimate is the one a user reads.
  await page.waitForTimeout(1500);
  const estimateText = await page.getByTestId('estimated-time').textContent();
  // The same measurement the dialog took, for the record.
  const calibration = await page.evaluate(() => window.__vantelorExport.exportCalibration?.calibrateExportSpeed() ?? null);
  const out = join(outDir, `${tag}.${format}`);
  await control('test:answer_dialog', { paths: [out] });
  const before = await page.evaluate(() => window.__vantelorExport.closes.length);
  const from = logs.length;
  const samples = [];
  const t0 = performance.now();
  await page.getByTestId('export-button').click();
  for (;;) {
    const s = await page.evaluate((n) => ({
      closed: window.__vantelorExport.closes.length > n,
      failed: document.querySelector('[data-testid="export-error"]')?.textContent ?? null,
      badge: document.getElementById('export-progress-badge')?.textContent ?? null,
      elapsed: parseFloat(document.getElementById('export-progress-elapsed')?.textContent ?? 'NaN'),
      total: parseFloat(document.getElementById('export-progress-total')?.textContent ?? 'NaN'),
      stage: document.querySelector('[data-testid="export-stage"]')?.textContent ?? null,
    }), before);
    samples.push({ at: (performance.now() - t0) / 1000, ...s });
    if (s.closed) break;
    if (s.failed) throw new Error(`export failed: ${s.failed}`);
    await new Promise((r) => setTimeout(r, 250));
  }
  const took = (performance.now() - t0) / 1000;
  const ours = logs.slice(from);
  const frameStats = ours.find((l) => l.text.includes('Frame stats'));
  const complete = ours.find((l) => l.text.includes('Export complete'));
  const tail = frameStats && complete ? (complete.at - frameStats.at) / 1000 : NaN;
  // The shown total against the truth, once the run is a second old.
  const shown = samples.filter((s) => s.at >= 1 && Number.isFinite(s.total) && s.total > 0).map((s) => s.total / took);
  if (process.env.LOGS) for (const l of ours) console.log(`    ${((l.at - t0) / 1000).toFixed(2)} ${l.text.slice(0, 160)}`);
  if (process.env.SAMPLES) for (const s of samples) console.log(`    ${s.at.toFixed(2)} ${s.badge} ${s.elapsed}/${s.total} ${s.stage}`);
  const badgesAtEnd = frameStats ? [...new Set(samples.filter((s) => s.at >= (frameStats.at - t0) / 1000).map((s) => s.badge))] : [];
  return { took, estimate: parseEstimate(estimateText), estimateText, shown, tail, badgesAtEnd, calibration, size: statSync(out).size };
}

// Goal 1 of the export in the terms it was set in: the output frame rate (the
// dialog's 60 fps) over FFmpeg's (the clip's 30 fps), and the user's wait,
// FFmpeg's seconds over ours; both at or above 1.0 meet it, judged on the median.
const ratios = (xs) => `${Math.min(...xs).toFixed(2)} / ${median(xs).toFixed(2)} / ${Math.max(...xs).toFixed(2)}`;
const verdict = (xs) => (median(xs) >= 1 ? 'met' : 'not met');
const goalLine = (fps, wall) =>
  `goal 1, export ≥ 1.0× FFmpeg veryfast (min / median / max): frame rate ours/FFmpeg ${ratios(fps)} (${verdict(fps)}); ` +
  `wall time FFmpeg/ours ${ratios(wall)} (${verdict(wall)})`;

const ratioSpan = (xs) => (xs.length ? `${Math.min(...xs).toFixed(2)}–${Math.max(...xs).toFixed(2)}` : 'none');

try {
  console.log(`${new Date().toISOString()}, ${execFileSync('nproc').toString().trim()} cores, load at start ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
  console.log(`clip: testsrc2 1920x1080 30 fps (ultrafast, zerolatency, 5 Mbit/s) with a silent system-audio WAV; cursor ${CURSOR ? 'moving all the time' : 'none'}`);
  console.log('ours: the dialog\'s MP4 1080p export (60 fps, gradient backdrop, default style) from Export to the file handed over; ffmpeg: -c:v libx264 -preset veryfast');
  for (const seconds of ROUNDS > 0 ? LENGTHS : []) {
    const capture = makeBenchCapture(root, 'Bench', seconds);
    const ours = [];
    const theirs = [];
    const estimates = [];
    const shown = [];
    const tails = [];
    const loads = [];
    for (let r = 0; r < ROUNDS; r++) {
      const runOurs = async () => {
        loads.push(load());
        const res = await exportOnce(capture, seconds, { tag: `ours-${seconds}-${r}` });
        ours.push(res.took);
        estimates.push(res.estimate / res.took);
        shown.push(...res.shown);
        tails.push(`${res.tail.toFixed(2)} s (${res.badgesAtEnd.join(' ')})`);
      };
      const runTheirs = async () => {
        loads.push(load());
        theirs.push(await timeFfmpeg(capture.video, seconds));
      };
      if (r % 2 === 0) {
        await runOurs();
        await runTheirs();
      } else {
        await runTheirs();
        await runOurs();
      }
    }
    const oursFps = ours.map((t) => (seconds * 60) / t);
    const theirFps = theirs.map((t) => (seconds * 30) / t);
    console.log(`\n${seconds} s (loads ${loads.join(', ')})`);
    console.log(`  ours    ${span(ours)} s  (${span(oursFps)} output fps at 60)`);
    console.log(`  ffmpeg  ${span(theirs)} s  (${span(theirFps)} fps at 30)`);
    console.log(`  ${goalLine(oursFps.map((f, i) => f / theirFps[i]), ours.map((t, i) => theirs[i] / t))}`);
    console.log(`  dialog estimate / truth: ${ratioSpan(estimates)}; total shown during the run / truth: ${ratioSpan(shown)}`);
    console.log(`  flush, last writes and finalize: ${tails.join('; ')}`);
  }
  if (ESTIMATES) {
    const seconds = LENGTHS[0];
    const capture = makeBenchCapture(root, 'Bench', seconds);
    console.log(`\nestimates on the ${seconds} s clip (the first of each kind with no earlier run measured, then one after it):`);
    for (const [label, opts] of [
      ['GIF 720p15', { format: 'gif', resolution: '720p' }],
      ['MP4 1080p + compressed copy', { compress: true }],
    ]) {
      for (const pass of ['first', 'second']) {
        if (pass === 'first') await page.evaluate(() => localStorage.removeItem('vantelor.exportSpeed'));
        const res = await exportOnce(capture, seconds, { ...opts, tag: `${opts.format ?? 'mp4'}-${pass}${opts.compress ? '-c' : ''}` });
        const measured = await page.evaluate(() => localStorage.getItem('vantelor.exportSpeed'));
        console.log(`  ${label}, ${pass}: took ${res.took.toFixed(1)} s (load ${load()}), dialog said ${res.estimateText} (${(res.estimate / res.took).toFixed(2)}), shown total ${ratioSpan(res.shown)}`);
        console.log(`    calibration ${res.calibration?.toFixed(1)} ms a frame; phases measured ${measured}`);
      }
    }
  }
} finally {
  await browser.close();
  await core.stop();
  rmSync(records, { recursive: true, force: true });
}
