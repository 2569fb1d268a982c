// Puts the preview's frames on its canvas. A frame without a smear is drawn
// at once, and so is a paused frame (one frame is soonest drawn in one go).
// A playing frame the zoom's motion blur smears is first drawn beside the
// screen; the smear goes to the workers and the frame is drawn on screen once
// its bands are back, while the page goes on with the next frame.
// A newer frame on screen makes an older one still smearing moot, and of the
// frames waiting for the workers only the newest is kept.
//
//   MAX_SMEARS_IN_FLIGHT, PreviewPainter
import { context2d, createCanvas } from '../renderer/canvas';
import { RadialSmearPass, SMEAR_TOLERANCE_PX, smearPlan, type SmearPass, type SmearPlan } from '../renderer/radialSmear';
import { motionBlurParams, transformVelocity } from '../renderer/motionBlur';
import { V2PreviewRenderer, type RenderParams } from '../renderer/V2PreviewRenderer';
import { SmearWorkers, smearWorkerCount, type SmearBand, type SmearParams } from './smearBands';

// Two frames smearing at once keep the workers busy while the page draws.
export const MAX_SMEARS_IN_FLIGHT = 2;

type Video = HTMLVideoElement;

interface Smear {
  seq: number;
  video: Video;
  params: RenderParams;
  frame: VideoFrame;
  plan: SmearPlan;
  smear: SmearParams;
  shows: number;
}

// The renderer's smear pass in the preview: it notes the smear a frame drawn
// beside the screen needs, draws the bands of a smeared frame, and smears on
// the page when no workers can.
class PreviewSmearPass implements SmearPass {
  private readonly onPage = new RadialSmearPass();
  noting = false;
  noted: { plan: SmearPlan; params: SmearParams } | null = null;
  bands: SmearBand[] | null = null;

  render(...args: Parameters<SmearPass['render']>): void {
    const [ctx, , src, rect, cam, visible, params] = args;
    if (this.bands) {
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      for (const b of this.bands) ctx.drawImage(b.bitmap, b.x, b.y);
      ctx.restore();
      return;
    }
    if (!this.noting) {
      this.onPage.render(...args);
      return;
    }
    const plan = smearPlan(src, rect, cam, visible, params);
    if (plan) this.noted = { plan, params: { center: params.center, zoomStrength: params.zoomStrength, samples: params.samples } };
  }

  dispose(): void {
    this.onPage.dispose();
  }
}

// Whether the renderer smears this frame: the zoom moves fast enough (its own
// test). A wrong guess costs time, never the picture: a frame guessed still is
// smeared on the page, one guessed smeared is copied from beside the screen.
function smears(p: RenderParams): boolean {
  if (!p.motionBlur?.enabled || !p.zoomState) return false;
  const velocity = transformVelocity({ scale: p.zoomState.scale, translateX: 0, translateY: 0 }, p.prevTransform, p.now ?? performance.now());
  return motionBlurParams(velocity, { x: 0.5, y: 0.5 }, p.motionBlur).zoomStrength > 0;
}

export class PreviewPainter {
  readonly renderer: V2PreviewRenderer;
  private readonly pass = new PreviewSmearPass();
  private readonly aside = createCanvas();
  private workers: SmearWorkers | null | undefined;
  private seq = 0;
  private shownSeq = 0;
  private inFlight = 0;
  private waiting: Smear | null = null;
  private disposed = false;

  // onError: a frame drawn once its smear came back failed.
  constructor(private readonly canvas: HTMLCanvasElement, private readonly onError: (error: unknown) => void) {
    this.renderer = new V2PreviewRenderer(canvas, { smearPass: this.pass });
  }

  // `shows`: the source time of the video frame drawn, kept on the canvas.
  paint(video: Video | null, params: RenderParams, shows: number, playing: boolean): void {
    const seq = ++this.seq;
    const workers = playing && video && smears(params) ? this.smearWorkers() : null;
    if (!workers || !video) {
      this.drawOnScreen(seq, video, params, shows);
      return;
    }
    this.pass.noting = true;
    this.pass.noted = null;
    this.renderer.setOutputCanvas(this.aside);
    try {
      this.renderer.render(video, params);
    } finally {
      this.pass.noting = false;
      this.renderer.setOutputCanvas(this.canvas);
    }
    const noted = this.pass.noted as { plan: SmearPlan; params: SmearParams } | null;
    this.pass.noted = null;
    let frame: VideoFrame | null = null;
    if (noted) {
      try {
        frame = new VideoFrame(video);
      } catch {
        frame = null;
      }
    }
    if (!noted || !frame) {
      // Nothing to smear (or no frame to hand over): the frame drawn aside is the frame.
      if (noted) this.drawOnScreen(seq, video, params, shows);
      else this.copyAside(seq, shows);
      return;
    }
    this.queue({ seq, video, params, frame, plan: noted.plan, smear: noted.params, shows });
  }

  private smearWorkers(): SmearWorkers | null {
    if (this.workers === undefined) this.workers = SmearWorkers.open(smearWorkerCount(navigator.hardwareConcurrency));
    return this.workers && !this.workers.broken ? this.workers : null;
  }

  private drawOnScreen(seq: number, video: Video | null, params: RenderParams, shows: number): void {
    this.canvas.dataset.frameTime = String(shows);
    this.renderer.render(video, params);
    this.shownSeq = seq;
  }

  private copyAside(seq: number, shows: number): void {
    const c = this.canvas;
    if (c.width !== this.aside.width) c.width = this.aside.width;
    if (c.height !== this.aside.height) c.height = this.aside.height;
    c.dataset.frameTime = String(shows);
    const ctx = context2d(c, false);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.drawImage(this.aside, 0, 0);
    this.shownSeq = seq;
  }

  private queue(job: Smear): void {
    if (this.inFlight < MAX_SMEARS_IN_FLIGHT) {
      this.start(job);
      return;
    }
    this.waiting?.frame.close();
    this.waiting = job;
  }

  private start(job: Smear): void {
    const workers = this.smearWorkers();
    if (!workers) {
      job.frame.close();
      if (job.seq > this.shownSeq) this.drawOnScreen(job.seq, job.video, job.params, job.shows);
      return;
    }
    this.inFlight++;
    workers.smear(job.frame, job.plan, job.smear, SMEAR_TOLERANCE_PX).then(
      (bands) => this.finish(job, bands),
      (error: unknown) => {
        if (!this.disposed) console.warn('[V2Preview] Smear workers failed, smearing on the page:', error);
        this.finish(job, null);
      },
    );
  }

  private finish(job: Smear, bands: SmearBand[] | null): void {
    this.inFlight--;
    if (this.disposed) {
      for (const b of bands ?? []) b.bitmap.close();
      return;
    }
    try {
      if (job.seq > this.shownSeq) {
        if (bands) this.present(job, bands);
        else this.drawOnScreen(job.seq, job.video, job.params, job.shows);
      } else for (const b of bands ?? []) b.bitmap.close();
    } catch (error) {
      this.onError(error);
    }
    const next = this.waiting;
    this.waiting = null;
    if (next) this.start(next);
  }

  private present(job: Smear, bands: SmearBand[]): void {
    this.pass.bands = bands;
    try {
      this.drawOnScreen(job.seq, job.video, job.params, job.shows);
    } finally {
      this.pass.bands = null;
      for (const b of bands) b.bitmap.close();
    }
  }

  dispose(): void {
    this.disposed = true;
    this.waiting?.frame.close();
    this.waiting = null;
    this.workers?.dispose();
    this.workers = null;
    this.renderer.dispose();
    this.aside.width = this.aside.height = 0;
  }
}
