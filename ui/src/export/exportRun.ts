// One export from the editor, start to finish: the start checks, the click
// track, the streaming exporter, then the GIF conversion or the compressed
// copy, the render report and opening the result; clean-up in every case.
// Plain code over injected commands, so the dialog's hook stays thin.
//
//   ExportRunState, ExportRunProgress, RunInputs, RunHooks, IDLE_RUN_STATE, ExportRun
import { reportError } from '../diagnostics';
import type { AnalyticsParams } from '../diagnostics/analyticsTypes';
import { processCursorData, type ProcessedCursorData } from '../editor/cursor/smoothing';
import type { CursorSnapshot } from '../editor/cursor/types';
import type { EditorProject } from '../editor/state/project';
import { isValidSpeed } from '../editor/timeline/timeMapping';
import { CLICK_TRACK_NAME, writeClickTrack } from './clickTrack';
import {
  buildAudioEditOptions, buildExportConfig, buildSegmentMappings, buildTrimRegions, captureFolderOf,
  getGifSourceBitrate, getQuickTrims, getSourceEnd, getTimelineDuration, type ExportConfig,
} from './exportConfig';
import { learnPhase, NO_MEASUREMENTS, PhaseClock, phaseRatio, referencePhases, type ExportPhase, type MachineSpeed } from './exportEstimate';
import {
  compressedPathFor, exportSceneOf, getOutputDimensions, gifSourcePathFor, isCaptureFilePath,
  type ExportSettings,
} from './exportSizes';
import type { ExportProgressPayload } from '../shell/commandMap';
import { framesToExport, getTotalFrames } from './exportTime';
import { renderReportBody, sendRenderReport } from './renderReport';
import { EXPORT_CANCELLED, StreamingExporter, type ExportProgress, type ExportResult, type Invoke } from './streamingExporter';

export interface ExportRunProgress {
  currentFrame: number;
  totalFrames: number;
  percentage: number;
  estimatedTimeRemaining: number;
  elapsed: number;
  fps: number;
  stage?: 'complete' | 'gif' | 'compressing';
}

export interface ExportRunState {
  isExporting: boolean;
  progress: ExportRunProgress | null;
  // Why the last run did not start or did not finish; shown by the dialog.
  error: string | null;
  outputPath: string | null;
  warnings: { motionBlurDisabled: true } | null;
}

export const IDLE_RUN_STATE: Readonly<ExportRunState> = Object.freeze({ isExporting: false, progress: null, error: null, outputPath: null, warnings: null });

export interface RunInputs {
  project: EditorProject;
  settings: ExportSettings;
  videoPath: string;
  videoWidth: number;
  videoHeight: number;
  captureScaleFactor: number;
  sourceDuration: number;
  cursorData: CursorSnapshot[];
  cursorBounds?: ExportConfig['cursorBounds'];
  webcamPath: string | null;
  systemAudioOffset?: number;
  micAudioOffset?: number;
  webcamOffset?: number;
  email?: string | null;
  shareEmail?: boolean;
}

export interface ProgressTexts {
  badge(text: string, done: boolean): void;
  times(elapsed: number, total: number): void;
  preview(bitmap: ImageBitmap): void;
}

// The progress events of the steps after the video, by their payloads.
export type Listen = (event: 'gif-progress' | 'compress-progress', handler: (payload: ExportProgressPayload) => void) => () => void;
export type Track = (event: string, params: AnalyticsParams) => void;

export interface RunHooks {
  invoke: Invoke;
  listen: Listen;
  track: Track;
  setState(update: (s: ExportRunState) => ExportRunState): void;
  texts: ProgressTexts;
  apiBase(): Promise<string>;
  platform(): string;
  hasWebCodecs(): boolean;
  sendReport?: typeof sendRenderReport;
  now?: () => number;
  makeExporter?: (videoPath: string, outputPath: string, config: ExportConfig) => StreamingExporter;
  // What this machine measured so far, and where what a run measures goes.
  speed?: () => MachineSpeed;
  learned?: (speed: MachineSpeed) => void;
}

// Seconds each phase of the run is expected to take, and how the run is doing against them.
interface RunPlan {
  reference: Record<ExportPhase, number>;
  expected: Record<ExportPhase, number>;
  // How much slower (above 1) or faster the video phase goes than expected; the later phases are judged alike.
  pace: number;
}

const clampPace = (p: number) => Math.min(4, Math.max(0.25, Number.isFinite(p) && p > 0 ? p : 1));

const messageOf = (e: unknown) => (e instanceof Error ? e.message : typeof e === 'string' ? e : String(e));

export class ExportRun {
  private exporter: StreamingExporter | null = null;
  private cancelled = false;
  private readonly now: () => number;
  private plan: RunPlan | null = null;

  constructor(private readonly hooks: RunHooks) {
    this.now = hooks.now ?? (() => performance.now());
  }

  // The core session this run exports into, once it is open; progress of other sessions is not ours.
  get sessionId(): string | null {
    return this.exporter?.session ?? null;
  }

  // The refusals that need no command; null when the run may start.
  static startCheck(i: RunInputs, outputPath: string, hasWebCodecs: boolean): string | null {
    if (!hasWebCodecs) return 'WebCodecs API not supported in this browser';
    const segments = i.project.mainVideoSegments;
    if (segments.length === 0) return 'No segments to export';
    if (segments.some((s) => !isValidSpeed(s.speed))) return 'A segment has a speed of 0 or less; fix it in the timeline';
    if (isCaptureFilePath(outputPath, i.videoPath)) return 'The export cannot replace a file of the capture';
    if (framesToExport(getTimelineDuration(segments), i.settings) === 0) return 'Nothing to export';
    return null;
  }

  private smoothCursor(i: RunInputs): ProcessedCursorData | undefined {
    if (i.cursorData.length === 0) return undefined;
    try {
      return processCursorData(i.cursorData, i.project.cursorSmoothingPreset);
    } catch (error) {
      reportError(error, 'v2_export_cursor_smoothing', { preset: i.project.cursorSmoothingPreset, samples: i.cursorData.length });
      return undefined;
    }
  }

  private async clickTrack(i: RunInputs, duration: number): Promise<string | null> {
    const p = i.project;
    if (p.clickSoundType === 'none') return null;
    try {
      return await writeClickTrack(
        {
          samples: i.cursorData, soundId: p.clickSoundType, volume: p.clickSoundVolume, duration,
          mappings: buildSegmentMappings(p.mainVideoSegments), path: captureFolderOf(i.videoPath) + CLICK_TRACK_NAME,
        },
        async (path, contents, append) => {
          await this.hooks.invoke('write_file_chunk', { path, contents, append });
        },
      );
    } catch (error) {
      console.warn('[Export] Failed to render click sound:', error);
      reportError(error, 'v2_export_click_sound_render');
      return null;
    }
  }

  // True when the run finished and its file was handed to the system.
  async start(i: RunInputs, outputPath: string): Promise<boolean> {
    const h = this.hooks;
    const refused = ExportRun.startCheck(i, outputPath, h.hasWebCodecs());
    if (refused) {
      h.setState((s) => ({ ...s, error: refused }));
      return false;
    }
    h.setState(() => ({ isExporting: true, progress: null, error: null, outputPath: null, warnings: null }));
    await h.invoke('disable_app_nap_for_export').catch((e) => console.warn('[Export] Failed to disable App Nap:', e));
    const started = this.now();
    const s = i.settings;
    const p = i.project;
    const segments = p.mainVideoSegments;
    const isGif = s.format === 'gif';
    const fps = isGif ? s.gifFps : s.fps;
    const withAudio = s.includeAudio && !isGif;
    const gifSource = gifSourcePathFor(i.videoPath);
    const target = isGif ? gifSource : outputPath;
    const { width, height } = getOutputDimensions(s.resolution, {
      videoWidth: i.videoWidth, videoHeight: i.videoHeight, captureScaleFactor: i.captureScaleFactor,
      canvasAspectRatio: p.canvasAspectRatio, cropRegion: p.cropRegion,
    });
    const D = getTimelineDuration(segments);
    const speed = h.speed?.() ?? NO_MEASUREMENTS;
    const reference = referencePhases({
      format: s.format, width, height, duration: D, fps: s.fps, gifFps: s.gifFps, compress: !isGif && s.compressVideo,
      scene: exportSceneOf(p.zoomSegments, p.motionBlur),
    });
    const expected = { video: 0, gif: 0, compress: 0 };
    for (const phase of ['video', 'gif', 'compress'] as const) expected[phase] = reference[phase] * phaseRatio(speed, phase);
    const plan: RunPlan = { reference, expected, pace: 1 };
    this.plan = plan;
    let learned = speed;
    const learn = (phase: ExportPhase, seconds: number) => {
      learned = learnPhase(learned, phase, seconds, reference[phase]);
    };
    h.track('export_start', { format: s.format, resolution: s.resolution, has_edits: p.zoomSegments.length > 0 || segments.some((x) => x.speed !== 1) || segments.length > 1 });

    let videoElapsed = 0;
    let compressedSize: number | null = null;
    let resultPath: string | null = null;
    let failure: string | null = null;
    try {
      const sourceEnd = getSourceEnd(segments);
      const trims = buildTrimRegions(segments, sourceEnd);
      const clickPath = withAudio ? await this.clickTrack(i, D) : null;
      this.throwIfCancelled();
      const audioConfig = withAudio
        ? buildAudioEditOptions(p, trims, getQuickTrims(segments, sourceEnd).quickTrimStart, {
            videoPath: i.videoPath, sourceDuration: i.sourceDuration, timelineDuration: D,
            systemAudioOffset: i.systemAudioOffset, micAudioOffset: i.micAudioOffset, clickTrackPath: clickPath,
          })
        : undefined;
      const config = buildExportConfig(p, {
        videoPath: i.videoPath, videoWidth: i.videoWidth, videoHeight: i.videoHeight, outputWidth: width, outputHeight: height,
        fps, ...(isGif ? { bitrate: getGifSourceBitrate(width, height, fps) } : {}),
        cursorData: i.cursorData, cursorBounds: i.cursorBounds, processedCursorData: this.smoothCursor(i),
        recordingDir: captureFolderOf(i.videoPath) || null, webcamPath: i.webcamPath, webcamOffset: i.webcamOffset, audioConfig,
      }, trims);
      const exporter = (h.makeExporter ?? ((v, o, c) => new StreamingExporter(v, o, c, { invoke: h.invoke })))(i.videoPath, target, config);
      this.exporter = exporter;
      let lastStateWrite = -Infinity;
      // Until the first frames are out, the whole run as estimated: never "0s / 0s".
      h.texts.times(0, Math.ceil(plan.expected.video + plan.expected.gif + plan.expected.compress));
      const videoClock = new PhaseClock(plan.expected.video);
      const result: ExportResult = await exporter.export((e: ExportProgress) => {
        const shown = isGif ? e.percentage * 0.6 : e.percentage;
        const done = e.stage === 'encoding' && e.totalFrames > 0 ? e.currentFrame / e.totalFrames : 1;
        const remaining = videoClock.remaining(e.elapsed, done);
        if (e.elapsed >= 1 && done > 0 && done < 1) plan.pace = clampPace(videoClock.pace(e.elapsed, done));
        // The conversion or the compressed copy after it, at the pace the video keeps.
        const gifExtra = (plan.expected.gif + plan.expected.compress) * plan.pace;
        videoElapsed = e.elapsed;
        h.texts.badge(`${shown.toFixed(1)}%`, shown >= 100);
        h.texts.times(Math.floor(e.elapsed), Math.ceil(e.elapsed + remaining + gifExtra));
        if (e.previewBitmap) {
          try {
            h.texts.preview(e.previewBitmap);
          } finally {
            e.previewBitmap.close();
          }
        }
        const t = this.now();
        if (t - lastStateWrite >= 1000) {
          lastStateWrite = t;
          h.setState((st) => ({ ...st, progress: { currentFrame: e.currentFrame, totalFrames: e.totalFrames, percentage: shown, estimatedTimeRemaining: remaining + gifExtra, elapsed: e.elapsed, fps: e.fps } }));
        }
      });
      resultPath = result.outputPath;
      learn('video', (this.now() - started) / 1000);
      if (isGif) {
        const g0 = this.now();
        resultPath = await this.gifStep(gifSource, outputPath, D, s.gifFps, videoElapsed);
        learn('gif', (this.now() - g0) / 1000);
      }
      console.log('[useV2Export] compressVideo setting:', s.compressVideo, resultPath);
      if (!isGif && s.compressVideo) {
        const c0 = this.now();
        compressedSize = await this.compressStep(resultPath, D, (this.now() - started) / 1000);
        if (compressedSize !== null) learn('compress', (this.now() - c0) / 1000);
      }
      h.learned?.(learned);
      const warnings = result.warnings.motionBlurDisabled ? ({ motionBlurDisabled: true } as const) : null;
      h.setState((st) => ({
        ...st, isExporting: false, outputPath: resultPath, warnings,
        progress: { currentFrame: 0, totalFrames: 0, percentage: 100, estimatedTimeRemaining: 0, elapsed: st.progress?.elapsed ?? 0, fps: 0 },
      }));
      h.track('export_complete', { format: s.format, duration_seconds: D, file_size_mb: 0, export_time_seconds: Math.round((this.now() - started) / 1000) });
    } catch (error) {
      failure = messageOf(error);
      const abort = failure === EXPORT_CANCELLED || (error instanceof DOMException && error.name === 'AbortError');
      if (!abort) reportError(new Error('export failed'), 'v2_export_main', { format: s.format, resolution: s.resolution, segments: segments.length, extension: s.format });
      h.track('export_error', { error_type: abort ? 'cancelled' : 'failed' });
      // A cancel goes back to the settings quietly; a failure says what happened.
      h.setState((st) => ({ ...st, isExporting: false, error: abort ? null : failure }));
    } finally {
      if (isGif) await h.invoke('cleanup_gif_source', { inputPath: gifSource }).catch((e) => console.warn('[Export] Failed to clean up GIF source:', e));
      await h.invoke('enable_app_nap_after_export').catch((e) => console.warn('[Export] Failed to re-enable App Nap:', e));
      this.exporter?.dispose();
    }
    await this.report(i, { D, width, height, started, resultPath, compressedSize, failure });
    if (failure || !resultPath) return false;
    await h.invoke(isGif ? 'reveal_file_in_folder' : 'open_file_with_default_app', { path: resultPath })
      .catch((e) => reportError(e, 'v2_open_exported_file'));
    return true;
  }

  private throwIfCancelled(): void {
    if (this.cancelled) throw new Error(EXPORT_CANCELLED);
  }

  private async gifStep(input: string, output: string, D: number, gifFps: number, videoElapsed: number): Promise<string> {
    const h = this.hooks;
    this.throwIfCancelled();
    const g0 = this.now();
    const F = getTotalFrames(D, gifFps);
    const G = (this.plan?.expected.gif ?? 0) * (this.plan?.pace ?? 1);
    let f = 0;
    const gifElapsed = () => (this.now() - g0) / 1000;
    const clock = new PhaseClock(G);
    const remaining = () => clock.remaining(gifElapsed(), f);
    const refresh = () => {
      const all = videoElapsed + gifElapsed();
      h.texts.badge(`${(60 + 40 * f).toFixed(1)}%`, f >= 1);
      h.texts.times(Math.floor(all), Math.ceil(all + remaining()));
    };
    h.setState((st) => ({ ...st, progress: st.progress ? { ...st.progress, stage: 'gif', percentage: 60, elapsed: videoElapsed, estimatedTimeRemaining: G } : st.progress }));
    refresh();
    const timer = setInterval(refresh, 1000);
    const unlisten = h.listen('gif-progress', (payload) => {
      const pct = Number(payload.percentage);
      if (!Number.isFinite(pct)) return;
      // Never backwards, even when a worker reports less than another did.
      f = Math.max(f, Math.min(1, pct / 100));
      refresh();
      h.setState((st) => ({ ...st, progress: st.progress ? { ...st.progress, stage: 'gif', percentage: 60 + 40 * f, elapsed: videoElapsed + gifElapsed(), estimatedTimeRemaining: remaining() } : st.progress }));
    });
    try {
      return await h.invoke('convert_to_gif', { inputPath: input, outputPath: output, totalFrames: F, durationSecs: D, deleteInput: true });
    } finally {
      clearInterval(timer);
      unlisten();
    }
  }

  // The compressed copy beside the export; a failure leaves the export as the result.
  private async compressStep(path: string, D: number, before: number): Promise<number | null> {
    const h = this.hooks;
    const out = compressedPathFor(path);
    if (!out) return null;
    const c0 = this.now();
    const expected = (this.plan?.expected.compress ?? 0) * (this.plan?.pace ?? 1);
    let f = 0;
    const elapsed = () => (this.now() - c0) / 1000;
    const clock = new PhaseClock(expected);
    const refresh = () => {
      const all = before + elapsed();
      h.texts.times(Math.floor(all), Math.ceil(all + clock.remaining(elapsed(), f)));
    };
    h.setState((st) => ({ ...st, progress: st.progress ? { ...st.progress, stage: 'compressing', percentage: 0, elapsed: before, estimatedTimeRemaining: expected } : st.progress }));
    h.texts.badge('0%', false);
    refresh();
    const timer = setInterval(refresh, 1000);
    const unlisten = h.listen('compress-progress', (payload) => {
      const pct = Number(payload.percentage);
      if (!Number.isFinite(pct)) return;
      f = Math.max(f, Math.min(1, pct / 100));
      h.texts.badge(`${Math.round(pct)}%`, pct >= 100);
      refresh();
      h.setState((st) => ({ ...st, progress: st.progress ? { ...st.progress, stage: 'compressing', percentage: pct, elapsed: before + elapsed(), estimatedTimeRemaining: clock.remaining(elapsed(), f) } : st.progress }));
    });
    try {
      const written = await h.invoke('compress_video', { inputPath: path, outputPath: out, totalFrames: getTotalFrames(D, 60) });
      return await h.invoke('get_file_size', { path: written || out }).catch(() => null);
    } catch (error) {
      console.error('[useV2Export] [compress] FAILED:', error);
      reportError(new Error('compression failed'), 'v2_export_compress');
      return null;
    } finally {
      clearInterval(timer);
      unlisten();
    }
  }

  private async report(
    i: RunInputs,
    r: { D: number; width: number; height: number; started: number; resultPath: string | null; compressedSize: number | null; failure: string | null },
  ): Promise<void> {
    const h = this.hooks;
    try {
      const [deviceId, appVersion, apiBase] = await Promise.all([
        h.invoke('get_device_identifier'),
        h.invoke('plugin:app|version'),
        h.apiBase(),
      ]);
      const outputSize = r.failure || !r.resultPath ? 0 : await h.invoke('get_file_size', { path: r.resultPath });
      const body = renderReportBody({
        deviceId, deviceOs: h.platform(), appVersion, email: i.email, shareEmail: i.shareEmail,
        videoDuration: r.D, renderSeconds: (this.now() - r.started) / 1000, outputSize, compressedSize: r.compressedSize,
        width: r.width, height: r.height, format: i.settings.format, error: r.failure,
      });
      void (h.sendReport ?? sendRenderReport)(apiBase, body);
    } catch (error) {
      console.warn('[Export] Render report skipped:', error);
    }
  }

  cancel(): void {
    this.cancelled = true;
    this.exporter?.cancel();
    void this.hooks.invoke('cancel_chunk_export', { sessionId: null }).catch(() => {});
    this.hooks.setState((s) => ({ ...s, isExporting: false }));
  }

  dispose(): void {
    this.exporter?.dispose();
  }
}
