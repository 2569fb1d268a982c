// One MP4 out of one edited capture: every output frame is composed on a
// canvas, encoded as H.264 (Annex-B) by WebCodecs and streamed, in order and in
// batches, into the core's chunked export session, whose FFmpeg copies the
// video and mixes the audio in the same pass. Single use: export() once, then
// dispose().
//
// The work is split into lanes (exportLane.ts), each with its own decoder and
// encoder over every other run of two seconds, sharing the compose workers;
// the chunk queue puts their chunks back in frame order, and they go to the
// core while later frames are drawn. A lane may run at most a run ahead of
// what has been written, so the queue stays small.
//
//   ExportProgress, ExportResult, StreamingExporter, waitWithYields
import { reportError } from '../diagnostics';
import { invoke as coreInvoke, type Invoke } from '../shell/ipc';
import { convertFileSrc } from '../shell/assets';
import { chooseAvcCodec, DEFAULT_EXPORT_BITRATE, type ConfigSupportQuery } from './avcCodec';
import { ChunkQueue } from './chunkQueue';
import { openComposeLanes, type ComposeLanes } from './composePool';
import type { ExportConfig } from './exportConfig';
import { ExportFrameComposer } from './exportFrame';
import { ExportLane, type LaneStats } from './exportLane';
import { getTotalFrames, keyFrameInterval, laneSegments, webcamTimeAt } from './exportTime';
import { openMp4Reader, yieldToEventLoop, type Mp4Reader } from './mp4Reader';

export { ENCODER_QUEUE_LIMIT } from './exportLane';
// Encoders working side by side, each on its own runs of frames.
export const EXPORT_LANES = 2;
export const FLUSH_TIMEOUT_FLOOR_MS = 60_000;
export const FLUSH_TIMEOUT_PER_CHUNK_MS = 100;
export const PREVIEW_WIDTH = 320;
// Chunks wait this long for a full batch: one transport call per batch, not per frame.
export const CHUNK_GATHER_MS = 250;
export const EXPORT_CANCELLED = 'Export cancelled';
// The bar's share for the frames: it follows the frames drawn, and the last
// writes and the finalize, a fraction of a second, take the rest up to 100.
export const ENCODING_SHARE = 98;
export const encodingPercentage = (encoded: number, total: number): number => (total > 0 ? (encoded / total) * ENCODING_SHARE : 0);
export const EXPORT_FAILED = 'Export failed: ';

export interface ExportProgress {
  currentFrame: number;
  totalFrames: number;
  percentage: number;
  stage: 'encoding' | 'muxing' | 'complete';
  fps: number;
  elapsed: number;
  previewBitmap?: ImageBitmap;
}

export interface ExportResult {
  outputPath: string;
  warnings: { motionBlurDisabled?: true };
}

// The core's invoke, checked against its command map; a run may hand in its own.
export type { Invoke };

export interface ExporterDeps {
  invoke?: Invoke;
  openReader?: (url: string) => Promise<Mp4Reader>;
  isConfigSupported?: ConfigSupportQuery;
  openLanes?: (config: ExportConfig, background: CanvasImageSource | null) => Promise<ComposeLanes>;
}

export async function waitWithYields(ms: number): Promise<void> {
  const until = performance.now() + ms;
  while (performance.now() < until) await yieldToEventLoop();
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export class StreamingExporter {
  private readonly invoke: Invoke;
  private readonly openReader: (url: string) => Promise<Mp4Reader>;
  private readonly isConfigSupported?: ConfigSupportQuery;
  private readonly openLanes: (config: ExportConfig, background: CanvasImageSource | null) => Promise<ComposeLanes>;
  private readonly composer: ExportFrameComposer;
  private lanes: ComposeLanes | null = null;
  private exportLanes: ExportLane[] = [];
  private webcam: Mp4Reader | null = null;
  private lastWebcamFrame: VideoFrame | null = null;
  private webcamCanvas: HTMLCanvasElement | null = null;
  private encoderConfig: VideoEncoderConfig | null = null;
  private sessionId: string | null = null;
  private queue: ChunkQueue | null = null;
  private aborted = false;
  // Why the run stopped when it was not the user: an encoder or write failure.
  private failure: string | null = null;
  private finalizing = false;

  constructor(
    readonly videoPath: string,
    readonly outputPath: string,
    readonly config: ExportConfig,
    deps: ExporterDeps = {},
  ) {
    this.invoke = deps.invoke ?? coreInvoke;
    this.openReader = deps.openReader ?? openMp4Reader;
    this.isConfigSupported = deps.isConfigSupported;
    this.openLanes = deps.openLanes ?? openComposeLanes;
    this.composer = new ExportFrameComposer(config);
  }

  // The core session once it is open; its progress events are ours, others' are not.
  get session(): string | null {
    return this.sessionId;
  }

  get totalFrames(): number {
    return getTotalFrames(this.config.duration, this.config.fps);
  }

  private bitrate(): number {
    return this.config.bitrate ?? DEFAULT_EXPORT_BITRATE;
  }

  private stop(reason: string | null): void {
    if (reason && !this.aborted && !this.failure) this.failure = reason;
    this.aborted = true;
  }

  private async initWebcam(): Promise<void> {
    if (!this.config.webcamPath || this.config.webcamSegments.length === 0) return;
    try {
      this.webcam = await this.openReader(convertFileSrc(this.config.webcamPath));
      console.log('[StreamingExporter] Webcam clip initialized with transition support');
    } catch (error) {
      console.error('[StreamingExporter] Failed to initialize webcam clip:', error);
      reportError(error, 'streaming_exporter_webcam_init', { kind: 'webcam' });
      this.webcam = null;
    }
  }

  // The renderer takes the webcam as a picture with a size of its own; a
  // decoded frame is copied into one reused canvas.
  private webcamPicture(frame: VideoFrame | null): HTMLCanvasElement | null {
    if (!frame) return null;
    const w = frame.displayWidth;
    const h = frame.displayHeight;
    this.webcamCanvas ??= document.createElement('canvas');
    if (this.webcamCanvas.width !== w) this.webcamCanvas.width = w;
    if (this.webcamCanvas.height !== h) this.webcamCanvas.height = h;
    this.webcamCanvas.getContext('2d', { alpha: false })?.drawImage(frame, 0, 0, w, h);
    return this.webcamCanvas;
  }

  private async webcamFrameAt(sourceTime: number): Promise<VideoFrame | null> {
    if (!this.webcam) return null;
    const t = webcamTimeAt(sourceTime, this.config.webcamOffset);
    if (t < 0) return null;
    try {
      const tick = await this.webcam.tick(Math.round(t * 1_000_000));
      if (tick.video) {
        this.lastWebcamFrame?.close();
        this.lastWebcamFrame = tick.video;
      }
      return this.lastWebcamFrame;
    } catch (error) {
      console.warn('[StreamingExporter] Failed to get webcam frame:', error);
      reportError(error, 'streaming_exporter_webcam_frame');
      return null;
    }
  }

  private async openSession(totalChunks: number): Promise<void> {
    const c = this.config;
    const choice = await chooseAvcCodec(c.outputWidth, c.outputHeight, this.bitrate(), c.fps, this.isConfigSupported);
    const audio = c.audioConfig;
    this.sessionId = await this.invoke('init_chunk_export', {
      settings: {
        output_path: this.outputPath,
        width: c.outputWidth,
        height: c.outputHeight,
        fps: c.fps,
        audio_path: null,
        audio_config: audio
          ? { system_audio_path: audio.systemAudioPath, mic_audio_path: audio.micAudioPath, edit_options: audio.editOptions }
          : null,
      },
      totalChunks,
      sessionId: null,
    });
    console.log('[StreamingExporter] Session', this.sessionId);
    const sessionId = this.sessionId;
    this.queue = new ChunkQueue(
      async (batch) => {
        await this.invoke('write_encoded_chunks_batch', { chunks: batch.map((k): [Uint8Array, boolean] => [k.buffer, k.isKeyframe]), sessionId });
      },
      (error, batch) => {
        console.error(`[StreamingExporter] Failed to write chunk batch starting at ${batch[0]?.chunkIndex}:`, error);
        reportError(new Error('chunk batch write failed'), 'streaming_exporter_chunk_write', {
          chunkIndex: batch[0]?.chunkIndex, batchSize: batch.length, sessionId,
        });
        this.stop(`${EXPORT_FAILED}${messageOf(error)}`);
      },
      { gatherMs: CHUNK_GATHER_MS },
    );
    this.encoderConfig = {
      codec: choice.codec,
      width: c.outputWidth,
      height: c.outputHeight,
      bitrate: this.bitrate(),
      framerate: c.fps,
      hardwareAcceleration: choice.hardware ? 'prefer-hardware' : 'prefer-software',
      bitrateMode: 'variable',
      latencyMode: 'realtime',
      avc: { format: 'annexb' },
    } as VideoEncoderConfig;
  }

  // A chunk from any lane, in the queue under its frame's number.
  private takeChunk(frame: number, chunk: EncodedVideoChunk): void {
    if (this.aborted || !this.sessionId) return;
    const buffer = new Uint8Array(chunk.byteLength);
    chunk.copyTo(buffer);
    this.queue!.push({ buffer, isKeyframe: chunk.type === 'key', chunkIndex: frame, timestamp: chunk.timestamp });
  }

  // A lane may start a run once everything up to the run before the lane's
  // previous one is written: each lane stays within a run of the others.
  private async mayStart(frame: number, runLength: number, laneCount: number): Promise<void> {
    const need = frame - (laneCount - 1) * runLength;
    while (this.queue!.written < need && !this.aborted) await waitWithYields(20);
    this.throwIfStopped();
  }

  private throwIfStopped(): void {
    if (this.aborted) throw new Error(this.failure ?? EXPORT_CANCELLED);
  }

  async export(onProgress?: (p: ExportProgress) => void): Promise<ExportResult> {
    const c = this.config;
    const n = this.totalFrames;
    try {
      // Refused before any session exists, so FFmpeg never starts on an empty stream.
      if (n === 0) throw new Error('Nothing to export');
      if (c.segments.some((s) => !(s.speed > 0) || !Number.isFinite(s.speed))) throw new Error('Export failed: a segment has a speed of 0 or less');
      await this.composer.load();
      const [lanes] = await Promise.all([this.openLanes(c, this.composer.backgroundImage), this.initWebcam()]);
      this.lanes = lanes;
      const K = keyFrameInterval(c.fps);
      await this.openSession(n);
      console.log(`[StreamingExporter] Starting export: ${n} video frames`);
      const started = performance.now();
      const elapsed = () => (performance.now() - started) / 1000;
      this.composer.reset();
      const segments = [...c.segments].sort((a, b) => a.startTime - b.startTime);
      // The webcam's transitions follow the frames in order: one lane then.
      const hasWebcam = this.webcam !== null;
      const runs = laneSegments(n, K, hasWebcam ? 1 : EXPORT_LANES);
      let encoded = 0;
      this.exportLanes = runs.map((mine) => new ExportLane(mine, {
        config: c,
        segments,
        composer: this.composer,
        lanes,
        // The workers' frames shared out: more in flight would only be copied.
        capacity: Math.floor(lanes.capacity / runs.length),
        encoderConfig: this.encoderConfig!,
        openReader: () => this.openReader(convertFileSrc(this.videoPath)),
        webcamAt: async (S) => (await this.webcamFrameAt(S))?.clone() ?? null,
        webcamPicture: (f) => this.webcamPicture(f),
        hasWebcam,
        mayStart: (frame) => this.mayStart(frame, K, runs.length),
        chunk: (frame, chunk) => this.takeChunk(frame, chunk),
        encoding: async (frame) => {
          if (!onProgress || encoded % 60 !== 0) return;
          const preview = await createImageBitmap(frame, {
            resizeWidth: PREVIEW_WIDTH,
            resizeHeight: Math.max(1, Math.round((c.outputHeight / c.outputWidth) * PREVIEW_WIDTH)),
            resizeQuality: 'low',
          }).catch(() => undefined);
          const e = elapsed();
          onProgress({ currentFrame: encoded, totalFrames: n, percentage: encodingPercentage(encoded, n), stage: 'encoding', fps: e > 0 ? encoded / e : 0, elapsed: e, previewBitmap: preview });
        },
        encoded: () => {
          encoded++;
          if (onProgress && encoded % 10 === 0) {
            const e = elapsed();
            onProgress({ currentFrame: encoded, totalFrames: n, percentage: encodingPercentage(encoded, n), stage: 'encoding', fps: e > 0 ? encoded / e : 0, elapsed: e });
          }
        },
        fail: (reason) => this.stop(`${EXPORT_FAILED}${reason}`),
        throwIfStopped: () => this.throwIfStopped(),
      }));
      // A lane that fails stops the others at their next frame.
      const stats = await Promise.all(this.exportLanes.map((lane) => lane.run().catch((error: unknown) => {
        this.stop(this.aborted ? null : `${EXPORT_FAILED}${messageOf(error)}`);
        throw error;
      })));
      const total = stats.reduce<LaneStats>((a, b) => ({ skipped: a.skipped + b.skipped, reused: a.reused + b.reused }), { skipped: 0, reused: 0 });
      this.throwIfStopped();
      console.log(`[StreamingExporter] Frame stats - Total: ${n}, Encoded: ${encoded}, Skipped: ${total.skipped}, Reused scenes: ${total.reused}, Lanes: ${runs.length}, Chunks written: ${this.queue!.written}`);
      if (total.skipped) console.warn(`[StreamingExporter] WARNING: ${total.skipped} frames were skipped (${((total.skipped / n) * 100).toFixed(1)}%)`);
      await this.drainQueue(n, elapsed, onProgress);
      this.throwIfStopped();
      onProgress?.({ currentFrame: n, totalFrames: n, percentage: 99, stage: 'muxing', fps: 0, elapsed: elapsed() });
      this.finalizing = true;
      const outputPath = await this.invoke('finalize_chunk_export', { sessionId: this.sessionId });
      onProgress?.({ currentFrame: n, totalFrames: n, percentage: 100, stage: 'complete', fps: 0, elapsed: elapsed() });
      console.log('[StreamingExporter] Export complete');
      const lost = this.composer.motionBlurLost || lanes.motionBlurLost;
      return { outputPath: outputPath || this.outputPath, warnings: lost ? { motionBlurDisabled: true } : {} };
    } catch (error) {
      console.error('[StreamingExporter] Export failed:', error);
      const stoppedByUser = (this.aborted && !this.failure) || (error instanceof DOMException && error.name === 'AbortError' && !this.failure);
      if (this.sessionId) await this.invoke('cancel_chunk_export', { sessionId: this.sessionId }).catch(() => {});
      this.closeLanes();
      if (this.failure) throw new Error(this.failure, { cause: error });
      if (stoppedByUser) throw new Error(EXPORT_CANCELLED, { cause: error });
      throw error instanceof Error ? error : new Error(String(error));
    } finally {
      this.closeLanes();
      this.lanes?.dispose();
      this.lanes = null;
      this.lastWebcamFrame?.close();
      this.lastWebcamFrame = null;
    }
  }

  private async drainQueue(n: number, elapsed: () => number, onProgress?: (p: ExportProgress) => void): Promise<void> {
    const q = this.queue!;
    const c = q.pending + q.queued;
    const timeout = Math.max(FLUSH_TIMEOUT_FLOOR_MS, c * FLUSH_TIMEOUT_PER_CHUNK_MS);
    console.log(`[StreamingExporter] Waiting for ${q.pending} pending chunks, ${q.queued} in queue (timeout: ${timeout / 1000}s)`);
    const start = performance.now();
    let lastReport = 0;
    while ((q.pending > 0 || q.queued > 0) && !this.aborted) {
      if (q.queued > 0 && !q.isWriting) await q.flush(true);
      const now = performance.now();
      if (onProgress && c > 0 && now - lastReport > 100) {
        lastReport = now;
        onProgress({ currentFrame: n, totalFrames: n, percentage: ENCODING_SHARE + (1 - (q.pending + q.queued) / c) * (99 - ENCODING_SHARE), stage: 'muxing', fps: 0, elapsed: elapsed() });
      }
      if (now - start > timeout) {
        const z = q.pending;
        console.error(`[StreamingExporter] Flush timeout! ${z} chunks not written (queue: ${q.queued}, pending: ${q.pending}). Video will be corrupted.`);
        this.stop(`${EXPORT_FAILED}${z} chunks timed out. Try reducing video length or quality.`);
        break;
      }
      await waitWithYields(10);
    }
  }

  private closeLanes(): void {
    for (const lane of this.exportLanes) lane.close();
    this.exportLanes = [];
  }

  // Stops a running export at its next step; a finalize already under way completes.
  cancel(): void {
    if (this.finalizing) return;
    this.aborted = true;
    this.closeLanes();
    this.queue?.stop();
    if (this.sessionId) void this.invoke('cancel_chunk_export', { sessionId: this.sessionId }).catch(() => {});
  }

  dispose(): void {
    this.cancel();
    this.lanes?.dispose();
    this.lanes = null;
    this.webcam?.destroy();
    this.webcam = null;
    this.lastWebcamFrame?.close();
    this.lastWebcamFrame = null;
    if (this.webcamCanvas) this.webcamCanvas.width = this.webcamCanvas.height = 0;
    this.webcamCanvas = null;
    this.composer.dispose();
    this.queue?.clear();
  }
}
