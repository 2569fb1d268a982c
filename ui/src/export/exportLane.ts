// One lane of an export: its own reader (decoder) and H.264 encoder over its
// runs of frames, each run one key-frame interval long and starting with a key
// frame. Lanes run side by side (a run apart), share the compose workers and
// the chunk queue, and the queue puts their chunks back in frame order. One
// lane is the whole export when the webcam is shown (its transitions follow
// the frames in order).
//
// Within a lane the stages overlap: the reader decodes ahead, the workers
// compose a few frames at once, a bounded queue keeps their order, and the
// page adds the webcam and the texts before the frame goes to the encoder. A
// frame that shows the same picture with the same camera and cursor as the
// one before (a 30 fps capture exported at 60) reuses its scene.
//
//   LaneDeps, LaneStats, ExportLane
import type { ComposeLanes } from './composePool';
import type { ExportConfig } from './exportConfig';
import type { ExportFrameComposer } from './exportFrame';
import { frameSourceTime, frameTimeline, type FrameRange } from './exportTime';
import type { Mp4Reader } from './mp4Reader';
import { yieldToEventLoop } from './mp4Reader';
import { OrderedPipeline } from './orderedPipeline';
import type { FrameMoment } from './sceneComposer';
import type { VideoSegment } from '../editor/timeline/types';

// Frames waiting in one encoder; a few keep it busy, more only hold memory.
export const ENCODER_QUEUE_LIMIT = 4;

export interface LaneDeps {
  config: ExportConfig;
  segments: readonly VideoSegment[];
  // The page's composer: the camera, the scene keys and the overlays.
  composer: ExportFrameComposer;
  lanes: ComposeLanes;
  // Frames this lane keeps between composing and encoding.
  capacity: number;
  encoderConfig: VideoEncoderConfig;
  openReader(): Promise<Mp4Reader>;
  // The webcam picture at a source time (a copy the lane closes), or null.
  webcamAt(sourceTime: number): Promise<VideoFrame | null>;
  webcamPicture(frame: VideoFrame | null): CanvasImageSource | null;
  hasWebcam: boolean;
  // Resolves once the lane may start the run that begins at this frame.
  mayStart(frame: number): Promise<void>;
  // Each encoded chunk, with the output frame it belongs to.
  chunk(frame: number, chunk: EncodedVideoChunk): void;
  // Before and after a frame goes into the encoder (previews, progress).
  encoding(frame: VideoFrame): Promise<void>;
  encoded(): void;
  fail(reason: string): void;
  throwIfStopped(): void;
}

export interface LaneStats {
  skipped: number;
  reused: number;
}

// One frame between composing and encoding.
interface FrameInFlight {
  index: number;
  // The frame whose composition this one shows (itself, or one before it).
  sceneIndex: number;
  at: FrameMoment;
  webcam: VideoFrame | null;
  key: boolean;
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export class ExportLane {
  private reader: Mp4Reader | null = null;
  private encoder: VideoEncoder | null = null;
  private pipeline: OrderedPipeline<VideoFrame, FrameInFlight> | null = null;
  // The scene last handed on; kept while frames that reuse it follow.
  private held: VideoFrame | null = null;
  private heldIndex = -1;
  // Scenes handed to the encoder, with the last frame that showed each; once
  // the encoder has delivered that frame, the scene's canvas may be drawn on again.
  private inEncoder: { scene: number; last: number }[] = [];

  constructor(private readonly runs: readonly FrameRange[], private readonly d: LaneDeps) {}

  private openEncoder(): VideoEncoder {
    const fps = this.d.config.fps;
    const encoder = new VideoEncoder({
      output: (chunk) => {
        const frame = Math.round((chunk.timestamp * fps) / 1_000_000);
        this.d.chunk(frame, chunk);
        this.release(frame);
      },
      error: (e) => {
        console.error('[StreamingExporter] Encoder error:', e);
        this.d.fail(messageOf(e));
      },
    });
    encoder.configure(this.d.encoderConfig);
    return encoder;
  }

  private release(delivered: number): void {
    const scenes: number[] = [];
    while (this.inEncoder.length && this.inEncoder[0]!.last <= delivered) scenes.push(this.inEncoder.shift()!.scene);
    if (scenes.length) this.d.lanes.released(scenes);
  }

  private async waitForEncoderCapacity(): Promise<void> {
    const e = this.encoder!;
    while (e.encodeQueueSize > ENCODER_QUEUE_LIMIT && e.state === 'configured') {
      await new Promise<void>((resolve) => e.addEventListener('dequeue', () => resolve(), { once: true }));
      this.d.throwIfStopped();
    }
  }

  private async encode(scene: VideoFrame, f: FrameInFlight): Promise<void> {
    const d = this.d;
    if (scene !== this.held) {
      if (this.held) this.inEncoder.push({ scene: this.heldIndex, last: f.index - 1 });
      this.held?.close();
      this.held = scene;
      this.heldIndex = f.sceneIndex;
    }
    d.throwIfStopped();
    const timestamp = Math.round(f.at.outputTime * 1_000_000);
    const duration = Math.round(1_000_000 / d.config.fps);
    let frame: VideoFrame;
    if (d.composer.hasOverlaysAt(f.at.outputTime, d.hasWebcam)) {
      d.composer.composeOverlays(scene, f.at, d.webcamPicture(f.webcam));
      frame = new VideoFrame(d.composer.canvas, { timestamp, duration });
    } else {
      frame = new VideoFrame(scene, { timestamp, duration });
    }
    f.webcam?.close();
    f.webcam = null;
    try {
      await d.encoding(frame);
      await this.waitForEncoderCapacity();
      d.throwIfStopped();
      this.encoder!.encode(frame, { keyFrame: f.key });
    } finally {
      frame.close();
    }
    d.encoded();
  }

  async run(): Promise<LaneStats> {
    const d = this.d;
    const c = d.config;
    const dt = 1 / c.fps;
    const frameUs = Math.round(1_000_000 / c.fps);
    const stats: LaneStats = { skipped: 0, reused: 0 };
    this.reader = await d.openReader();
    this.encoder = this.openEncoder();
    this.pipeline = new OrderedPipeline<VideoFrame, FrameInFlight>(Math.max(2, d.capacity), (scene, f) => this.encode(scene, f));
    for (const run of this.runs) {
      // This lane's last frames go into its encoder first: the wait is for them to be written.
      await this.pipeline.drain();
      await d.mayStart(run.start);
      let previous: { work: Promise<VideoFrame>; key: string; index: number } | null = null;
      for (let i = run.start; i < run.end; i++) {
        d.throwIfStopped();
        const T = frameTimeline(i, c.fps);
        const S = frameSourceTime(d.segments, T);
        const at: FrameMoment = { outputTime: T, sourceTime: S };
        let picture: VideoFrame | null = null;
        if (S !== null) {
          const tick = await this.reader.tick(Math.round(S * 1_000_000));
          picture = tick.video ?? null;
          if (!picture) {
            stats.skipped++;
            console.warn(`[StreamingExporter] Frame ${i} skipped - no video from tick (state: ${tick.state}, sourceTime: ${S.toFixed(3)}s)`);
          }
        }
        const webcam = S !== null ? await d.webcamAt(S) : null;
        d.throwIfStopped();
        const scene = d.composer.sceneKey(at, dt);
        const key = `${picture ? picture.timestamp : S === null ? 'gap' : 'none'}|${scene.zoom}|${scene.cursor}`;
        let work: Promise<VideoFrame>;
        // A frame without its picture shows the one before, as a player would.
        if (previous && (key === previous.key || (S !== null && !picture))) {
          picture?.close();
          work = previous.work;
          stats.reused++;
        } else {
          work = d.lanes.compose({ index: i, screen: picture, at, prev: i > 0 ? d.composer.transformAt(T - dt) : null, timestamp: Math.round(T * 1_000_000), duration: frameUs });
          previous = { work, key, index: i };
        }
        await this.pipeline.push(work, { index: i, sceneIndex: previous.index, at, webcam, key: i === run.start });
        if (i % 10 === 9) await yieldToEventLoop();
      }
    }
    await this.pipeline.drain();
    this.held?.close();
    this.held = null;
    await this.encoder.flush();
    return stats;
  }

  close(): void {
    this.pipeline?.discard((scene, f) => {
      scene.close();
      f.webcam?.close();
    });
    this.pipeline = null;
    this.held?.close();
    this.held = null;
    if (this.encoder && this.encoder.state !== 'closed') {
      try {
        this.encoder.close();
      } catch {
        // already closed by an error
      }
    }
    this.encoder = null;
    this.reader?.destroy();
    this.reader = null;
  }
}
