// The motion blur's smear of a playing preview, laid out over workers: each
// draws a band of rows of the smeared frame from its own copy of the decoded
// frame and hands the band back as a bitmap. One thread cannot smear a 1080p
// frame in a frame's time on a machine without a GPU; the bands are drawn at
// once, each with the rings of the whole frame, so they meet without a seam.
//
//   SmearBand, SmearRequest, SmearReply, bandRows, smearWorkerCount, SmearWorkers
import { SMEAR_BAND_ROWS, type SmearPlan } from '../renderer/radialSmear';
import type { MotionBlurParams } from '../renderer/motionBlur';

export type SmearParams = Pick<MotionBlurParams, 'center' | 'zoomStrength' | 'samples'>;

// A band of the smeared frame and its place in the output, in pixels.
export interface SmearBand {
  bitmap: ImageBitmap;
  x: number;
  y: number;
}

export type SmearRequest = {
  type: 'smear';
  id: number;
  frame: VideoFrame;
  plan: SmearPlan;
  params: SmearParams;
  tolerancePx: number;
  rows: { from: number; to: number };
};

export type SmearReply =
  | { type: 'band'; id: number; bitmap: ImageBitmap; x: number; y: number }
  | { type: 'error'; id: number; message: string };

// The window's rows cut into `count` bands of whole pixel rows, each a
// multiple of the smear's own bands where the rows allow, so no worker
// draws a sliver of one of them.
export function bandRows(top: number, bottom: number, count: number): Array<{ from: number; to: number }> {
  const from = Math.floor(top);
  const to = Math.ceil(bottom);
  if (!(to > from)) return [];
  const n = Math.max(1, Math.floor(count));
  const rows = to - from;
  const unit = rows >= n * SMEAR_BAND_ROWS ? SMEAR_BAND_ROWS : 1;
  const units = Math.ceil(rows / unit);
  const bands: Array<{ from: number; to: number }> = [];
  for (let i = 0; i < n; i++) {
    const a = from + Math.round((units * i) / n) * unit;
    const b = i === n - 1 ? to : Math.min(to, from + Math.round((units * (i + 1)) / n) * unit);
    if (b > a) bands.push({ from: a, to: b });
  }
  return bands;
}

// One fewer than the processors, at most four: the page and the decoder need
// theirs, and more bands than cores only add copies of the frame. Below three
// processors none: a frame the workers smear is also drawn once beside the
// screen, and on two busy cores that costs more than the smear's split saves.
export function smearWorkerCount(processors: number): number {
  const n = (Number.isFinite(processors) && processors > 0 ? Math.floor(processors) : 4) - 1;
  return n < 2 ? 0 : Math.min(4, n);
}

interface Job {
  bands: SmearBand[];
  left: number;
  resolve(bands: SmearBand[]): void;
  reject(error: Error): void;
}

export class SmearWorkers {
  private nextId = 0;
  private readonly jobs = new Map<number, Job>();
  private failed: Error | null = null;

  private constructor(private readonly workers: Worker[]) {
    for (const worker of workers) {
      worker.onmessage = (e: MessageEvent<SmearReply>) => this.answer(e.data);
      worker.onerror = (e) => this.fail(new Error(`Smear worker failed: ${e.message || 'unknown error'}`));
    }
  }

  // Null where the page has no workers, offscreen canvases or video frames, or for none.
  static open(count: number): SmearWorkers | null {
    if (count < 1 || typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined' || typeof VideoFrame === 'undefined') return null;
    const workers: Worker[] = [];
    try {
      for (let i = 0; i < count; i++) workers.push(new Worker(new URL('./smearWorker.ts', import.meta.url), { type: 'module', name: `preview-smear-${i}` }));
    } catch (error) {
      console.warn('[V2Preview] Smear workers unavailable, smearing on the page:', error);
      for (const w of workers) w.terminate();
      return null;
    }
    return new SmearWorkers(workers);
  }

  get broken(): boolean {
    return this.failed !== null;
  }

  // Takes the frame (it is closed here); answers the bands in order of rows.
  smear(frame: VideoFrame, plan: SmearPlan, params: SmearParams, tolerancePx: number): Promise<SmearBand[]> {
    const rows = bandRows(plan.window.y, plan.window.y + plan.window.height, this.workers.length);
    if (this.failed || rows.length === 0) {
      frame.close();
      return this.failed ? Promise.reject(this.failed) : Promise.resolve([]);
    }
    const id = this.nextId++;
    return new Promise<SmearBand[]>((resolve, reject) => {
      this.jobs.set(id, { bands: [], left: rows.length, resolve, reject });
      rows.forEach((band, i) => {
        const copy = i === rows.length - 1 ? frame : frame.clone();
        const request: SmearRequest = { type: 'smear', id, frame: copy, plan, params, tolerancePx, rows: band };
        this.workers[i]!.postMessage(request, [copy]);
      });
    });
  }

  private answer(m: SmearReply): void {
    const job = this.jobs.get(m.id);
    if (m.type === 'error') {
      this.fail(new Error(m.message));
      return;
    }
    if (!job) {
      m.bitmap.close();
      return;
    }
    job.bands.push({ bitmap: m.bitmap, x: m.x, y: m.y });
    if (--job.left > 0) return;
    this.jobs.delete(m.id);
    job.resolve(job.bands.sort((a, b) => a.y - b.y));
  }

  private fail(error: Error): void {
    this.failed ??= error;
    for (const job of this.jobs.values()) {
      for (const band of job.bands) band.bitmap.close();
      job.reject(error);
    }
    this.jobs.clear();
  }

  dispose(): void {
    this.fail(new Error('Smear workers are closed'));
    for (const w of this.workers) w.terminate();
  }
}
