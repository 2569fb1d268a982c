// One MP4 out of one edited capture: every output frame is composed on a
// canvas, encoded as H.264 (Annex-B) by WebCodecs and streamed, in order and in
// batches, into the core's chunked export session, whose FFmpeg copies the
// video and mixes the audio in the same pass. Single use: export() once, then
// dispose().
//
//   ExportProgress, ExportResult, StreamingExporter, waitWithYields
import { reportError } from '../diagnostics';
import { invoke as coreInvoke, type Invoke } from '../shell/ipc';
import { convertFileSrc } from '../shell/assets';
import { chooseAvcCodec, DEFAULT_EXPORT_BITRATE, type ConfigSupportQuery } from './avcCodec';
import { ChunkQueue, type QueuedChunk } from './chunkQueue';
import type { ExportConfig } from './exportConfig';
import { ExportFrameComposer } from './exportFrame';
import { frameSourceTime, frameTimeline, getTotalFrames, keyFrameInterval, webcamTimeAt } from './exportTime';
import { openMp4Reader, yieldToEventLoop, type Mp4Reader } from './mp4Reader';

export const ENCODER_QUEUE_LIMIT = 10;
export const FLUSH_TIMEOUT_FLOOR_MS = 60_000;
export const FLUSH_TIMEOUT_PER_CHUNK_MS = 100;
export const PREVIEW_WIDTH = 320;
export const EXPORT_CANCELLED = 'Export cancelled';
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
  private readonly composer: ExportFrameComposer;
  private screen: Mp4Reader | null = null;
  private webcam: Mp4Reader | null = null;
  private lastWebcamFrame: VideoFrame | null = null;
  private webcamCanvas: HTMLCanvasElement | null = null;
  private encoder: VideoEncoder | null = null;
  private sessionId: string | null = null;
  private queue: ChunkQueue | null = null;
  private chunkCounter = 0;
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
    );
    this.chunkCounter = 0;
    const encoder = new VideoEncoder({
      output: (chunk) => {
        if (this.aborted || !this.sessionId) return;
        const buffer = new Uint8Array(chunk.byteLength);
        chunk.copyTo(buffer);
        const queued: QueuedChunk = { buffer, isKeyframe: chunk.type === 'key', chunkIndex: this.chunkCounter++, timestamp: chunk.timestamp };
        this.queue!.push(queued);
      },
      error: (e) => {
        console.error('[StreamingExporter] Encoder error:', e);
        this.stop(`${EXPORT_FAILED}${messageOf(e)}`);
      },
    });
    encoder.configure({
      codec: choice.codec,
      width: c.outputWidth,
      height: c.outputHeight,
      bitrate: this.bitrate(),
      framerate: c.fps,
      hardwareAcceleration: choice.hardware ? 'prefer-hardware' : 'prefer-software',
      bitrateMode: 'variable',
      latencyMode: 'realtime',
      avc: { format: 'annexb' },
    } as VideoEncoderConfig);
    this.encoder = encoder;
  }

  private async waitForEncoderCapacity(): Promise<void> {
    const e = this.encoder!;
    while (e.encodeQueueSize > ENCODER_QUEUE_LIMIT && e.state === 'configured' && !this.aborted) {
      await new Promise<void>((resolve) => e.addEventListener('dequeue', () => resolve(), { once: true }));
    }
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
      this.screen = await this.openReader(convertFileSrc(this.videoPath));
      await this.initWebcam();
      const dt = 1 / c.fps;
      const K = keyFrameInterval(c.fps);
      await this.openSession(n);
      console.log(`[StreamingExporter] Starting export: ${n} video frames`);
      const started = performance.now();
      const elapsed = () => (performance.now() - started) / 1000;
      this.composer.reset();
      const segments = [...c.segments].sort((a, b) => a.startTime - b.startTime);
      let encoded = 0;
      let skipped = 0;
      for (let i = 0; i < n; i++) {
        this.throwIfStopped();
        const T = frameTimeline(i, c.fps);
        const S = frameSourceTime(segments, T);
        let screen: VideoFrame | null = null;
        if (S !== null) {
          const tick = await this.screen.tick(Math.round(S * 1_000_000));
          screen = tick.video ?? null;
          if (!screen) {
            skipped++;
            console.warn(`[StreamingExporter] Frame ${i} skipped - no video from tick (state: ${tick.state}, sourceTime: ${S.toFixed(3)}s)`);
          }
        }
        const webcamFrame = S !== null ? await this.webcamFrameAt(S) : null;
        await this.waitForEncoderCapacity();
        this.throwIfStopped();
        if (S === null || screen) this.composer.compose(screen, { outputTime: T, sourceTime: S }, this.webcamPicture(webcamFrame));
        screen?.close();
        const frame = new VideoFrame(this.composer.canvas, { timestamp: Math.round(T * 1_000_000), duration: Math.round(1_000_000 / c.fps) });
        let preview: ImageBitmap | undefined;
        if (onProgress && encoded % 60 === 0) {
          preview = await createImageBitmap(frame, {
            resizeWidth: PREVIEW_WIDTH,
            resizeHeight: Math.max(1, Math.round((c.outputHeight / c.outputWidth) * PREVIEW_WIDTH)),
            resizeQuality: 'low',
          }).catch(() => undefined);
        }
        try {
          this.encoder!.encode(frame, { keyFrame: encoded % K === 0 });
        } finally {
          frame.close();
        }
        encoded++;
        if (onProgress && (preview || encoded % 10 === 0)) {
          const e = elapsed();
          onProgress({ currentFrame: encoded, totalFrames: n, percentage: (encoded / n) * 100 * 0.6, stage: 'encoding', fps: e > 0 ? encoded / e : 0, elapsed: e, previewBitmap: preview });
        }
        if (encoded % 10 === 0) await yieldToEventLoop();
      }
      console.log(`[StreamingExporter] Frame stats - Total: ${n}, Encoded: ${encoded}, Skipped: ${skipped}, Chunks written: ${this.queue!.written}`);
      if (skipped) console.warn(`[StreamingExporter] WARNING: ${skipped} frames were skipped (${((skipped / n) * 100).toFixed(1)}%)`);
      await this.encoder!.flush();
      await this.drainQueue(n, elapsed, onProgress);
      this.throwIfStopped();
      onProgress?.({ currentFrame: n, totalFrames: n, percentage: 99, stage: 'muxing', fps: 0, elapsed: elapsed() });
      this.finalizing = true;
      const outputPath = await this.invoke('finalize_chunk_export', { sessionId: this.sessionId });
      onProgress?.({ currentFrame: n, totalFrames: n, percentage: 100, stage: 'complete', fps: 0, elapsed: elapsed() });
      console.log('[StreamingExporter] Export complete');
      const lost = this.composer.motionBlurLost;
      return { outputPath: outputPath || this.outputPath, warnings: lost ? { motionBlurDisabled: true } : {} };
    } catch (error) {
      console.error('[StreamingExporter] Export failed:', error);
      const stoppedByUser = (this.aborted && !this.failure) || (error instanceof DOMException && error.name === 'AbortError' && !this.failure);
      if (this.sessionId) await this.invoke('cancel_chunk_export', { sessionId: this.sessionId }).catch(() => {});
      this.closeEncoder();
      if (this.failure) throw new Error(this.failure);
      if (stoppedByUser) throw new Error(EXPORT_CANCELLED);
      throw error instanceof Error ? error : new Error(String(error));
    } finally {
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
      if (q.queued > 0 && !q.isWriting) await q.process();
      const now = performance.now();
      if (onProgress && c > 0 && now - lastReport > 100) {
        lastReport = now;
        onProgress({ currentFrame: n, totalFrames: n, percentage: 60 + (1 - (q.pending + q.queued) / c) * 39, stage: 'muxing', fps: 0, elapsed: elapsed() });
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

  private closeEncoder(): void {
    if (this.encoder && this.encoder.state !== 'closed') {
      try {
        this.encoder.close();
      } catch {
        // already closed by an error
      }
    }
  }

  // Stops a running export at its next step; a finalize already under way completes.
  cancel(): void {
    if (this.finalizing) return;
    this.aborted = true;
    this.closeEncoder();
    this.queue?.stop();
    if (this.sessionId) void this.invoke('cancel_chunk_export', { sessionId: this.sessionId }).catch(() => {});
  }

  dispose(): void {
    this.cancel();
    this.screen?.destroy();
    this.webcam?.destroy();
    this.screen = null;
    this.webcam = null;
    this.lastWebcamFrame?.close();
    this.lastWebcamFrame = null;
    if (this.webcamCanvas) this.webcamCanvas.width = this.webcamCanvas.height = 0;
    this.webcamCanvas = null;
    this.composer.dispose();
    this.encoder = null;
    this.queue?.clear();
  }
}
