// Whether a capture keeps its rate while the editor exports on the same cores:
// the core starts its own Chromium on the desktop (DISPLAY), records a short
// capture of the first monitor, opens the editor on it and starts the dialog's
// MP4 1080p export; once the export's progress shows, a second capture of
// CAPTURE_SECONDS runs. Printed: that capture's frames a second (frames in the
// file over its length), its largest gap between two frames, the gaps over
// 100 ms with where in the capture they fell, and whether the export was still running when the capture ended.
//   . scripts/lib/desktop.sh; desktop_start
//   taskset -c 0-3 env VANTELOR_BINARY=build/vantelor node bench/capture_during_export.mjs
// SOURCE_SECONDS (default 20: the export must outlast the capture), CAPTURE_SECONDS (default 20).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { MONITOR_OPTIONS } from '../e2e/harness.mjs';
import { startShellCore, throughTerms, until } from '../e2e/shell_editor.mjs';

if (!process.env.DISPLAY) throw new Error('no display: DISPLAY is not set (start a private desktop first)');
const SOURCE_SECONDS = Number(process.env.SOURCE_SECONDS ?? 20);
const CAPTURE_SECONDS = Number(process.env.CAPTURE_SECONDS ?? 20);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The frame times of a video, in seconds.
function frameTimes(path) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'frame=pts_time',
    '-of', 'csv=p=0', path], { encoding: 'utf8', maxBuffer: 64 << 20 });
  return out.split('\n').filter(Boolean).map(parseFloat).filter(Number.isFinite).sort((a, b) => a - b);
}

async function record(core, seconds) {
  const from = core.log().length;
  const started = await core.ipc('start_recording', { options: MONITOR_OPTIONS });
  await until('the first second of frames', () => /Timer: \d+ frames sent in/.test(core.log().slice(from)));
  await sleep(seconds * 1000);
  const stopped = await core.ipc('stop_recording', { recordingId: started.recording_id });
  return { id: started.recording_id, videoPath: stopped.file_path };
}

const home = mkdtempSync(join(tmpdir(), 'vantelor-capture-export-'));
const core = await startShellCore(home);
try {
  await throughTerms(core);
  const source = await record(core, SOURCE_SECONDS);
  await core.ipc('show_editor_window', { recordingId: source.id, videoPath: source.videoPath, isV2: true, title: 'Editor' });
  const label = await until('the editor window', async () => (await core.ipc('test:windows')).find((w) => w.label.startsWith('editor'))?.label);
  const click = (testId) => core.evaluate(label, `(() => { const el = document.querySelector('[data-testid=${testId}]'); el?.click(); return !!el; })()`);
  const pressed = (testId) => core.evaluate(label, `document.querySelector('[data-testid=${testId}]')?.getAttribute('aria-pressed') === 'true'`);
  await until('the editor\'s Export Video', () => click('export'));
  await until('the MP4 tile', async () => (await click('format-mp4')) && pressed('format-mp4'));
  await until('the 1080p tile', async () => (await click('resolution-1080p')) && pressed('resolution-1080p'));
  await core.ipc('test:answer_dialog', { paths: [join(home, 'export.mp4')] });
  const exported = core.openedCount();
  await click('export-button');
  await until('the export\'s progress', () => core.evaluate(label, '!!document.querySelector(\'[data-testid="export-progress"]\')'));
  const capture = await record(core, CAPTURE_SECONDS);
  const stillExporting = core.openedCount() === exported;
  const times = frameTimes(capture.videoPath);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  const length = times.at(-1) - times[0] + (gaps.length ? gaps.reduce((a, b) => a + b) / gaps.length : 0);
  const holes = gaps.map((g, i) => [g, times[i] - times[0]]).filter(([g]) => g > 0.1);
  const load = execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).split(' ')[0];
  console.log(`capture during the export: ${times.length} frames over ${length.toFixed(2)} s = ${(times.length / length).toFixed(2)} fps; ` +
    `largest gap ${(Math.max(0, ...gaps) * 1000).toFixed(0)} ms; ${holes.length} gaps over 100 ms${holes.length ? ` (${holes.map(([g, at]) => `${(g * 1000).toFixed(0)} ms at ${at.toFixed(1)} s`).join(', ')})` : ''}; ` +
    `export ${stillExporting ? 'still running' : 'ended before the capture did'}; load average ${load}`);
  const priorities = core.log().match(/\[SimpleRecorder\] [^\n]*priority[^\n]*/g) ?? [];
  for (const line of new Set(priorities)) console.log(`  ${line}`);
} finally {
  await core.stop();
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
