import { describe, expect, it } from 'vitest';
import { video } from '../editor/testing/fixtures';
import { newProjectDefaults } from '../editor/state/project';
import { exportDialogView, RunStateHold, type ExportDialogView } from './exportDialogView';
import { ExportRun, IDLE_RUN_STATE, type ExportRunState, type RunInputs } from './exportRun';
import { INITIAL_EXPORT_SETTINGS, type ExportSettings } from './exportSizes';
import { EXPORT_CANCELLED, type ExportProgress, type Invoke, type StreamingExporter } from './streamingExporter';

const inputs = (settings: Partial<ExportSettings>): RunInputs => ({
  project: { ...newProjectDefaults(), mainVideoSegments: [video(0, 3)] },
  settings: { ...INITIAL_EXPORT_SETTINGS, ...settings },
  videoPath: '/r/cap/recording.mp4', videoWidth: 320, videoHeight: 180, captureScaleFactor: 1, sourceDuration: 3,
  cursorData: [], webcamPath: null,
});

type Ending = 'finishes' | 'fails' | 'is cancelled';

// One run over stand-in commands, noting the view the dialog would show when each command is called.
async function viewsOfRun(settings: Partial<ExportSettings>, ending: Ending) {
  let state: ExportRunState = { ...IDLE_RUN_STATE };
  const seen: Array<[string, ExportDialogView]> = [];
  let run: ExportRun | null = null;
  const answers = new Map<string, unknown>([
    ['get_device_identifier', 'device'], ['plugin:app|version', '1.0'], ['get_file_size', 1234],
    ['convert_to_gif', '/v/out.gif'], ['compress_video', '/v/out_compressed.mp4'],
  ]);
  const invoke = (async (name: string) => {
    seen.push([name, exportDialogView(state)]);
    return answers.get(name);
  }) as unknown as Invoke;
  const exporter = {
    session: 'session',
    async export(onProgress: (p: ExportProgress) => void) {
      onProgress({ currentFrame: 90, totalFrames: 180, percentage: 30, stage: 'encoding', fps: 60, elapsed: 1.5 });
      if (ending === 'fails') throw new Error('Export failed: FFmpeg process exited unexpectedly');
      if (ending === 'is cancelled') {
        run!.cancel();
        throw new Error(EXPORT_CANCELLED);
      }
      onProgress({ currentFrame: 180, totalFrames: 180, percentage: 100, stage: 'complete', fps: 60, elapsed: 3 });
      return { outputPath: settings.format === 'gif' ? '/r/cap/_gif_source.mp4' : '/v/out.mp4', warnings: {} };
    },
    cancel() {},
    dispose() {},
  } as unknown as StreamingExporter;
  run = new ExportRun({
    invoke, listen: () => () => {}, track: () => {},
    setState: (update) => {
      state = update(state);
    },
    texts: { badge() {}, times() {}, preview() {} },
    apiBase: async () => 'http://127.0.0.1:9', platform: () => 'linux', hasWebCodecs: () => true,
    sendReport: async () => {}, makeExporter: () => exporter,
  });
  const finished = await run.start(inputs(settings), settings.format === 'gif' ? '/v/out.gif' : '/v/out.mp4');
  return { finished, seen, after: exportDialogView(state), state };
}

describe('the dialog at the end of a run', () => {
  const handOver = { mp4: 'open_file_with_default_app', gif: 'reveal_file_in_folder' } as const;
  it.each([
    ['an MP4', { format: 'mp4' as const }],
    ['a GIF', { format: 'gif' as const, resolution: 'original' as const }],
    ['an MP4 with its compressed copy', { format: 'mp4' as const, compressVideo: true }],
  ])('%s stays on its progress view through the report and the hand-over, at 100 %%', async (_name, settings) => {
    const { finished, seen, after, state } = await viewsOfRun(settings, 'finishes');
    expect(finished).toBe(true);
    const names = seen.map(([name]) => name);
    const reportAt = names.indexOf('get_device_identifier');
    const openAt = names.indexOf(handOver[settings.format]);
    // The report first, then the file handed over, as before.
    expect(reportAt).toBeGreaterThan(-1);
    expect(openAt).toBeGreaterThan(reportAt);
    expect(seen.slice(reportAt).map(([, v]) => v)).toEqual(seen.slice(reportAt).map(() => 'finished'));
    expect(seen.map(([, v]) => v)).not.toContain('settings');
    expect([after, state.progress?.percentage, state.progress?.stage]).toEqual(['finished', 100, undefined]);
  });

  it.each([
    ['fails', 'Export failed: FFmpeg process exited unexpectedly'],
    ['is cancelled', null],
  ] as const)('a run that %s goes back to the settings before its report', async (ending, error) => {
    const { finished, seen, after, state } = await viewsOfRun({ format: 'mp4' }, ending);
    expect(finished).toBe(false);
    expect(seen.find(([name]) => name === 'get_device_identifier')?.[1]).toBe('settings');
    expect(seen.map(([name]) => name)).not.toContain(handOver.mp4);
    expect([after, state.error]).toEqual(['settings', error]);
  });
});

describe('the dialog while it closes', () => {
  const finished: ExportRunState = {
    isExporting: false, error: null, outputPath: '/v/out.mp4', warnings: null,
    progress: { currentFrame: 0, totalFrames: 0, percentage: 100, estimatedTimeRemaining: 0, elapsed: 3, fps: 0 },
  };

  it('draws the finished run through its closing and the settings at the next opening', () => {
    const hold = new RunStateHold({ ...IDLE_RUN_STATE });
    const views = [
      hold.shown(true, { ...IDLE_RUN_STATE, isExporting: true }),
      hold.shown(true, finished),
      // The completion closes the dialog, then resets the run: the fading dialog keeps the finished run.
      hold.shown(false, finished),
      hold.shown(false, { ...IDLE_RUN_STATE }),
      hold.shown(true, { ...IDLE_RUN_STATE }),
    ].map(exportDialogView);
    expect(views).toEqual(['progress', 'finished', 'finished', 'finished', 'settings']);
  });
});
