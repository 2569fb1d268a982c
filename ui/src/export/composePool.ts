// Where an export's scenes are composed: a few compose workers drawing
// different frames at once, or, where workers or offscreen canvases are
// missing, one composer in the page. Either answers each frame as a VideoFrame
// for the encoder; the caller keeps the order.
//
//   ComposeJob, ComposeRequest, ComposeReply, ComposeLanes, composeWorkerCount
//   openComposeLanes, PageComposeLanes, WorkerComposeLanes
import type { TimedTransform } from '../editor/renderer/motionBlur';
import type { ExportConfig } from './exportConfig';
import { SceneComposer, type FrameMoment } from './sceneComposer';

export interface ComposeJob {
  // The output frame's number.
  index: number;
  // Closed (or handed over) by the lanes.
  screen: VideoFrame | null;
  at: FrameMoment;
  // The camera of the frame before, or null for the first.
  prev: TimedTransform | null;
  timestamp: number;
  duration: number;
}

export type ComposeRequest =
  | { type: 'init'; config: ExportConfig; background: ImageBitmap | null }
  | ({ type: 'frame'; id: number } & ComposeJob)
  // The encoders are done with the scenes composed for these frames.
  | { type: 'released'; frames: number[] }
  | { type: 'dispose' };

export type ComposeReply =
  | { type: 'ready' }
  | { type: 'failed'; message: string }
  | { type: 'frame'; id: number; frame: VideoFrame; motionBlurLost: boolean }
  | { type: 'error'; id: number; message: string };

export interface ComposeLanes {
  // How many frames are best kept in flight.
  readonly capacity: number;
  readonly motionBlurLost: boolean;
  compose(job: ComposeJob): Promise<VideoFrame>;
  // The encoders have let go of the scenes composed for these frames.
  released(frames: number[]): void;
  dispose(): void;
}

// Half the logical processors, two to six: the encoder, the decoder and the
// page need theirs too.
export function composeWorkerCount(processors: number): number {
  const n = Math.floor((Number.isFinite(processors) && processors > 0 ? processors : 4) / 2);
  return Math.min(6, Math.max(2, n));
}

export class PageComposeLanes implements ComposeLanes {
  readonly capacity = 2;
  private readonly composer: SceneComposer;

  constructor(config: ExportConfig, background: CanvasImageSource | null) {
    this.composer = new SceneComposer(config);
    this.composer.useBackgroundImage(background);
  }

  get motionBlurLost(): boolean {
    return this.composer.motionBlurLost;
  }

  async compose(job: ComposeJob): Promise<VideoFrame> {
    try {
      return await this.composer.composeDecoded(job.screen, job.at, job.prev, () => new VideoFrame(this.composer.canvas, { timestamp: job.timestamp, duration: job.duration }));
    } finally {
      job.screen?.close();
    }
  }

  released(): void {}

  dispose(): void {
    this.composer.dispose();
  }
}

interface Waiting {
  resolve(frame: VideoFrame): void;
  reject(error: Error): void;
}

interface Lane {
  worker: Worker;
  waiting: Map<number, Waiting>;
  // The timestamp of the picture it was last sent, which it keeps drawn.
  picture: number | null;
}

const READY_TIMEOUT_MS = 15_000;

export class WorkerComposeLanes implements ComposeLanes {
  private nextId = 0;
  private lost = false;
  private closed = false;

  private constructor(private readonly lanes: Lane[]) {
    for (const lane of lanes) {
      lane.worker.onmessage = (e: MessageEvent<ComposeReply>) => this.answer(lane, e.data);
      lane.worker.onerror = (e) => this.fail(lane, new Error(`Compose worker failed: ${e.message || 'unknown error'}`));
    }
  }

  get capacity(): number {
    return this.lanes.length * 2;
  }

  get motionBlurLost(): boolean {
    return this.lost;
  }

  static async open(config: ExportConfig, background: ImageBitmap | null, count: number): Promise<WorkerComposeLanes> {
    const workers: Worker[] = [];
    try {
      for (let i = 0; i < count; i++) workers.push(new Worker(new URL('./composeWorker.ts', import.meta.url), { type: 'module', name: `export-compose-${i}` }));
      await Promise.all(workers.map((w) => ready(w, config, background)));
    } catch (error) {
      for (const w of workers) w.terminate();
      throw error;
    }
    return new WorkerComposeLanes(workers.map((worker) => ({ worker, waiting: new Map(), picture: null })));
  }

  compose(job: ComposeJob): Promise<VideoFrame> {
    if (this.closed) {
      job.screen?.close();
      return Promise.reject(new Error('Compose workers are closed'));
    }
    // The lane with the fewest frames waiting; a frame of the picture a lane
    // drew last goes back to it (it keeps that scene drawn and only draws the
    // cursor anew), unless that lane is further behind than a frame.
    const least = this.lanes.reduce((a, b) => (b.waiting.size < a.waiting.size ? b : a));
    const picture = job.screen ? job.screen.timestamp : null;
    const same = picture === null ? undefined : this.lanes.find((l) => l.picture === picture);
    const lane = same && same.waiting.size <= least.waiting.size + 1 ? same : least;
    lane.picture = picture;
    const id = this.nextId++;
    return new Promise<VideoFrame>((resolve, reject) => {
      lane.waiting.set(id, { resolve, reject });
      const request: ComposeRequest = { type: 'frame', id, ...job };
      lane.worker.postMessage(request, job.screen ? [job.screen] : []);
    });
  }

  released(frames: number[]): void {
    if (this.closed) return;
    for (const lane of this.lanes) lane.worker.postMessage({ type: 'released', frames } satisfies ComposeRequest);
  }

  private answer(lane: Lane, m: ComposeReply): void {
    if (m.type !== 'frame' && m.type !== 'error') return;
    const w = lane.waiting.get(m.id);
    lane.waiting.delete(m.id);
    if (m.type === 'error') {
      w?.reject(new Error(m.message));
      return;
    }
    if (m.motionBlurLost) this.lost = true;
    if (w && !this.closed) w.resolve(m.frame);
    else m.frame.close();
  }

  private fail(lane: Lane, error: Error): void {
    for (const w of lane.waiting.values()) w.reject(error);
    lane.waiting.clear();
  }

  dispose(): void {
    this.closed = true;
    for (const lane of this.lanes) {
      this.fail(lane, new Error('Compose workers are closed'));
      lane.worker.postMessage({ type: 'dispose' } satisfies ComposeRequest);
      lane.worker.terminate();
    }
  }
}

function ready(worker: Worker, config: ExportConfig, background: ImageBitmap | null): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Compose worker did not start')), READY_TIMEOUT_MS);
    worker.onmessage = (e: MessageEvent<ComposeReply>) => {
      clearTimeout(timer);
      if (e.data.type === 'ready') resolve();
      else reject(new Error(e.data.type === 'failed' ? e.data.message : 'Compose worker did not start'));
    };
    worker.onerror = (e) => {
      clearTimeout(timer);
      reject(new Error(`Compose worker failed to load: ${e.message || 'unknown error'}`));
    };
    worker.postMessage({ type: 'init', config, background } satisfies ComposeRequest);
  });
}

// Workers when the page can run them; else the page composes.
export async function openComposeLanes(config: ExportConfig, background: CanvasImageSource | null): Promise<ComposeLanes> {
  const scene = SceneComposer.sceneOnly(config);
  if (typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined') {
    let bitmap: ImageBitmap | null = null;
    try {
      bitmap = background ? await createImageBitmap(background as ImageBitmapSource) : null;
      return await WorkerComposeLanes.open(scene, bitmap, composeWorkerCount(navigator.hardwareConcurrency));
    } catch (error) {
      console.warn('[StreamingExporter] Compose workers unavailable, composing in the page:', error);
    } finally {
      bitmap?.close();
    }
  }
  return new PageComposeLanes(scene, background);
}
