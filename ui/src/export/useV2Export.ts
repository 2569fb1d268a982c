// The export dialog's state holder: settings, the run state, the sizes and
// estimates the dialog shows, and one ExportRun at a time. Progress texts go
// straight into the dialog's elements; the state that redraws the dialog is
// replaced at most once a second.
import { useCallback, useEffect, useRef, useState } from 'react';
import { reportError } from '../diagnostics';
import { platformName } from '../editor/platform';
import { invoke, listen } from '../shell';
import { calibrateExportSpeed } from './exportCalibration';
import { getTimelineDuration } from './exportConfig';
import { estimateRunSeconds, readMachineSpeed, writeMachineSpeed, type MachineSpeed } from './exportEstimate';
import {
  applySettingsChange, durationParts, estimateFileSizeMb, exportSceneOf, fileSizeText, getOutputDimensions,
  INITIAL_EXPORT_SETTINGS, RESOLUTION_PRESETS, type ExportSettings,
} from './exportSizes';
import { ExportRun, IDLE_RUN_STATE, type ExportRunState, type ProgressTexts, type RunInputs } from './exportRun';

export const PROGRESS_IDS = Object.freeze({
  canvas: 'export-preview-canvas',
  badge: 'export-progress-badge',
  elapsed: 'export-progress-elapsed',
  total: 'export-progress-total',
});

export type ExportInputsFromEditor = Omit<RunInputs, 'settings'>;

const byId = (id: string) => document.getElementById(id);

const domTexts: ProgressTexts = {
  badge(text, done) {
    const el = byId(PROGRESS_IDS.badge);
    if (!el) return;
    el.textContent = text;
    el.dataset.done = String(done);
  },
  times(elapsed, total) {
    const e = byId(PROGRESS_IDS.elapsed);
    const t = byId(PROGRESS_IDS.total);
    if (e) e.textContent = `${elapsed}s`;
    if (t) t.textContent = `${total}s`;
  },
  preview(bitmap) {
    const canvas = byId(PROGRESS_IDS.canvas) as HTMLCanvasElement | null;
    if (!canvas) return;
    if (canvas.width !== bitmap.width) canvas.width = bitmap.width;
    if (canvas.height !== bitmap.height) canvas.height = bitmap.height;
    canvas.getContext('2d')?.drawImage(bitmap, 0, 0);
  },
};

const storage = (): Storage | null => {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
};

export function hasWebCodecs(): boolean {
  return typeof VideoEncoder !== 'undefined' && typeof VideoDecoder !== 'undefined';
}

export function useV2Export(inputs: ExportInputsFromEditor, onComplete?: () => void) {
  const [settings, setSettings] = useState<ExportSettings>({ ...INITIAL_EXPORT_SETTINGS });
  const [state, setState] = useState<ExportRunState>({ ...IDLE_RUN_STATE });
  const run = useRef<ExportRun | null>(null);
  const inputsRef = useRef(inputs);
  inputsRef.current = inputs;
  const gifRun = useRef(false);
  // Earlier runs' measurements, then this machine's speed right now.
  const [speed, setSpeed] = useState<MachineSpeed>(() => readMachineSpeed(storage()));
  const speedRef = useRef(speed);
  speedRef.current = speed;

  useEffect(() => {
    let live = true;
    void calibrateExportSpeed().then((ms) => {
      if (live && ms) setSpeed((s) => ({ ...s, calibrationMs: ms }));
    });
    return () => {
      live = false;
    };
  }, []);

  // The core's finalize progress, for the whole life of the dialog; events of
  // another window's export carry another session and are not ours.
  useEffect(() => {
    let unlisten: (() => void) | null = null;
    try {
      unlisten = listen('export-progress', (event) => {
        const p = event.payload;
        const ours = run.current?.sessionId;
        if (!ours || p.sessionId !== ours) return;
        const pct = Number(p.percentage);
        if (!Number.isFinite(pct)) return;
        const shown = gifRun.current ? pct * 0.6 : pct;
        domTexts.badge(`${shown.toFixed(1)}%`, shown >= 100);
        if (p.stage === 'complete') {
          setState((s) => ({
            ...s,
            progress: {
              currentFrame: Number(p.currentFrame) || 0, totalFrames: Number(p.totalFrames) || 0, fps: 0,
              percentage: shown, stage: 'complete',
              estimatedTimeRemaining: gifRun.current ? (s.progress?.estimatedTimeRemaining ?? 0) : 0,
              elapsed: s.progress?.elapsed ?? 0,
            },
          }));
        }
      });
    } catch (error) {
      reportError(error, 'v2_export_progress_listener_setup');
    }
    return () => {
      unlisten?.();
      run.current?.dispose();
      run.current = null;
    };
  }, []);

  const updateSettings = useCallback((change: Partial<ExportSettings>) => setSettings((s) => applySettingsChange(s, change)), []);
  const resetState = useCallback(() => setState({ ...IDLE_RUN_STATE }), []);

  const size = getOutputDimensions(settings.resolution, {
    videoWidth: inputs.videoWidth, videoHeight: inputs.videoHeight, captureScaleFactor: inputs.captureScaleFactor,
    canvasAspectRatio: inputs.project.canvasAspectRatio, cropRegion: inputs.project.cropRegion,
  });
  const duration = getTimelineDuration(inputs.project.mainVideoSegments);
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the same width and height keep the same callback
  const getOutputDimensionsNow = useCallback(() => size, [size.width, size.height]);
  const estimatedSize = fileSizeText(estimateFileSizeMb(settings.format, size.width, size.height, duration, settings.gifFps));
  const scene = exportSceneOf(inputs.project.zoomSegments, inputs.project.motionBlur);
  const estimatedTime = durationParts(estimateRunSeconds({
    format: settings.format, width: size.width, height: size.height, duration, fps: settings.fps, gifFps: settings.gifFps,
    compress: settings.format === 'mp4' && settings.compressVideo, scene,
  }, speed));

  const startExport = useCallback(async (outputPath: string) => {
    if (run.current && state.isExporting) return;
    const current = { ...inputsRef.current, settings };
    gifRun.current = settings.format === 'gif';
    const r = new ExportRun({
      invoke,
      listen: (name, handler) => listen(name, (e) => handler(e.payload)),
      track: (event, params) => void invoke('track_analytics_event', { eventName: event, params: { screen_name: 'export_dialog', ...params } }).catch(() => {}),
      setState,
      texts: domTexts,
      apiBase: () => invoke('plugin:app|api_base'),
      platform: platformName,
      hasWebCodecs,
      speed: () => speedRef.current,
      learned: (next) => {
        writeMachineSpeed(storage(), next);
        setSpeed((s) => ({ ...next, calibrationMs: s.calibrationMs }));
      },
    });
    run.current = r;
    let finished = false;
    try {
      finished = await r.start(current, outputPath);
    } finally {
      if (run.current === r) run.current = null;
    }
    if (finished) onComplete?.();
  }, [settings, state.isExporting, onComplete]);

  const cancelExport = useCallback(() => run.current?.cancel(), []);

  return {
    state, settings, updateSettings, resetState, startExport, cancelExport,
    getOutputDimensions: getOutputDimensionsNow,
    getEstimatedFileSize: () => estimatedSize,
    getEstimatedTime: () => estimatedTime,
    outputSize: size,
    timelineDuration: duration,
    RESOLUTION_PRESETS,
  };
}
