// One styled frame of a capture: backdrop, padded rounded frame with its
// shadow, the video (smeared while the zoom moves), the cursor, all seen
// through the zoom's camera, and last the webcam and the texts, which are
// never zoomed. The preview, the styled thumbnail and the
// export all draw through this one path; the export's differences are options.
import type { CursorPosition, CursorSnapshot } from '../cursor/types';
import { drawCursor, type CursorSettings } from '../cursor/drawCursor';
import { clickEffectAt, clickScaleAt } from '../cursor/clickEffects';
import { isSmoothingEnabled, nearestSampleIndex, smoothedCursorAt, type ProcessedCursorData } from '../cursor/smoothing';
import { cursorMotionGhosts } from '../cursor/trail';
import type { MotionBlurSettings } from '../state/project';
import { simpleZoomAtTime, type SimpleZoom, type ZoomRegionInput, type ZoomState } from '../zoom/zoomCurve';
import { BackgroundPainter, backgroundCacheKey, drawShadow, type BackgroundSpec } from './background';
import { cachedWallpaper } from './wallpapers';
import { context2d, createCanvas, type DrawingCanvas } from './canvas';
import { fitContent, frameScaleFactor, visiblePart, zoomViewport, type PixelRect } from './layout';
import { motionBlurParams, transformVelocity, type MotionBlurParams, type TimedTransform, type TransformVelocity } from './motionBlur';
import { RadialSmearPass, type Camera, type SmearPass } from './radialSmear';
import { roundedRect } from './shapes';
import { drawTextOverlays, type TextLaneInput } from './textOverlays';
import type { WebcamOverlaySegment } from './webcam/webcamLayout';
import { WebcamOverlay } from './webcam/webcamOverlay';

export const MAX_BLUR_FAILS = 3;

// The camera of one frame; the translation is always 0 in this composition.
export type RenderTransform = SimpleZoom;

export interface RenderParams {
  canvasWidth: number;
  canvasHeight: number;
  dpr?: number;
  renderScale?: number;
  videoWidth: number;
  videoHeight: number;
  padding: number;
  borderRadius: number;
  background: BackgroundSpec;
  zoomState?: ZoomState | null;
  zoomRegions?: readonly ZoomRegionInput[];
  zoomEaseIn?: number;
  zoomEaseOut?: number;
  zoomEasing?: string;
  currentTime: number;
  motionBlur?: Partial<MotionBlurSettings> | null;
  prevTransform?: TimedTransform | null;
  // Milliseconds the velocity is measured at: the monotonic clock in the
  // preview, the frame's output time in an export.
  now?: number;
  showCursor?: boolean;
  cursorSize?: number;
  cursorData?: readonly CursorSnapshot[] | null;
  cursorBounds?: { minX: number; maxX: number; minY: number; maxY: number } | null;
  processedCursorData?: ProcessedCursorData | null;
  cursorSourceTime?: number;
  cursorMode?: string;
  cursorPresetId?: string;
  dynamicBasePresetId?: string;
  cursorTypeMappings?: Partial<Record<string, string>>;
  clickAnimationType?: string;
  cropRegion?: PixelRect | null;
  webcamVideo?: CanvasImageSource | null;
  webcamSegments?: readonly WebcamOverlaySegment[];
  webcamZoomBoostFactor?: number;
  textLanes?: readonly TextLaneInput[];
  // The export: output pixels as drawing units, the blur pass only while it
  // shows, images stretched, and text, corner radius and webcam margin scaled
  // by output height / reference height.
  exportMode?: boolean;
  // Names the picture `video` shows now (a decoded frame's timestamp, say):
  // while it, the camera and the look stay the same, the frame under the
  // cursor is copied from the last draw instead of drawn again. A decoded
  // VideoFrame names itself by its timestamp; leave unset to draw every time.
  pictureId?: number | string | null;
}

export interface RenderResult {
  transform: RenderTransform;
  velocity: TransformVelocity;
}

type VideoSource = HTMLVideoElement | (CanvasImageSource & { readyState?: number; videoWidth?: number; videoHeight?: number; width?: number; height?: number });

function decodedSize(video: VideoSource | null | undefined): { w: number; h: number } {
  if (!video) return { w: 0, h: 0 };
  const v = video as { videoWidth?: number; videoHeight?: number; displayWidth?: number; displayHeight?: number; width?: unknown; height?: unknown };
  if (v.videoWidth) return { w: v.videoWidth, h: v.videoHeight ?? 0 };
  // A decoded VideoFrame (the export's reader).
  if (v.displayWidth) return { w: v.displayWidth, h: v.displayHeight ?? 0 };
  return { w: typeof v.width === 'number' ? v.width : 0, h: typeof v.height === 'number' ? v.height : 0 };
}

// A decoded frame's own name for its picture.
function videoFrameTimestamp(video: VideoSource | null | undefined): number | null {
  if (typeof VideoFrame === 'undefined' || !(video instanceof VideoFrame)) return null;
  return video.timestamp;
}

function isReady(video: VideoSource | null | undefined): video is VideoSource {
  if (!video) return false;
  const rs = (video as { readyState?: number }).readyState;
  return rs === undefined || rs >= 2;
}

// What the cursor layer draws at one moment, in the samples' coordinates: the
// cursor (or, while it moves fast, its ghost trail, which holds the cursor)
// and its click. Two moments with equal plans draw the same cursor.
export interface CursorLayerPlan {
  position: CursorPosition;
  ghosts: ReturnType<typeof cursorMotionGhosts>;
  clickScale: number;
  effect: { type: string; progress: number; active: boolean };
}

export function cursorLayerPlan(p: RenderParams): CursorLayerPlan | null {
  const samples = p.cursorData;
  if (!p.showCursor || !samples?.length) return null;
  const tc = p.cursorSourceTime ?? p.currentTime;
  const processed = p.processedCursorData;
  const smoothing = !!processed && isSmoothingEnabled(processed.preset);
  const rawIndex = nearestSampleIndex(samples, tc);
  const position = smoothing ? smoothedCursorAt(processed!, tc)?.position : samples[rawIndex];
  if (!position) return null;
  const animation = p.clickAnimationType ?? 'wave';
  const fx = clickEffectAt(samples, rawIndex, tc, animation);
  return {
    position,
    ghosts: smoothing ? cursorMotionGhosts(processed!, tc) : [],
    clickScale: clickScaleAt(samples, rawIndex, tc, animation),
    effect: { type: animation, progress: fx.progress, active: fx.active },
  };
}

export class V2PreviewRenderer {
  private canvas: DrawingCanvas;
  private ctx: CanvasRenderingContext2D;
  private smear: SmearPass | null = null;
  private motionBlurFailCount = 0;
  private readonly background = new BackgroundPainter();
  private readonly webcam: WebcamOverlay;
  private readonly webcamCache: DrawingCanvas;
  private readonly webcamCacheCtx: CanvasRenderingContext2D;
  private webcamCacheValid = false;
  private backdrop: DrawingCanvas | null = null;
  private backdropKey: string | null = null;
  // Backdrop, frame and video as last drawn, under the cursor and overlays,
  // and what they were drawn from.
  private scene: DrawingCanvas | null = null;
  private sceneKey: string | null = null;
  private readonly clock: () => number;

  // `smearPass` draws the motion blur's smear in place of the renderer's own.
  constructor(canvas: DrawingCanvas, options: { clock?: () => number; motionBlur?: boolean; smearPass?: SmearPass } = {}) {
    this.canvas = canvas;
    this.clock = options.clock ?? (() => performance.now());
    this.ctx = context2d(canvas, false, 'Failed to get 2D context');
    if (options.motionBlur ?? true) this.smear = options.smearPass ?? new RadialSmearPass();
    this.webcamCache = createCanvas();
    this.webcamCacheCtx = context2d(this.webcamCache, true, 'Failed to get webcam cache 2D context');
    this.webcam = new WebcamOverlay(this.clock);
  }

  // Draws the next frames onto another canvas (an export worker takes turns
  // between a few, so that one still being encoded is never copied).
  setOutputCanvas(canvas: DrawingCanvas): void {
    if (canvas === this.canvas) return;
    this.ctx = context2d(canvas, false, 'Failed to get 2D context');
    this.canvas = canvas;
  }

  // For tests and diagnostics: whether the motion blur's pass is still in use
  // and how many blurred backgrounds were computed.
  get blurPassPresent(): boolean {
    return this.smear !== null;
  }

  get backgroundBlurPasses(): number {
    return this.background.blurPasses;
  }

  get motionBlurPass(): SmearPass | null {
    return this.smear;
  }

  render(video: VideoSource | null | undefined, p: RenderParams): RenderResult {
    const exportMode = p.exportMode === true;
    const Z = exportMode ? 1 : p.dpr ?? (typeof window !== 'undefined' ? window.devicePixelRatio : 1) ?? 1;
    const V = p.renderScale && p.renderScale > 0 ? p.renderScale : 1;
    const W = p.canvasWidth;
    const H = p.canvasHeight;
    this.resize(this.canvas, Math.floor(W * Z), Math.floor(H * Z));
    const out = this.ctx;
    out.imageSmoothingEnabled = true;
    out.imageSmoothingQuality = 'high';
    // Layout.
    const frame = decodedSize(video);
    const fw = frame.w || p.videoWidth;
    const fh = frame.h || p.videoHeight;
    const sx = frameScaleFactor(fw, p.videoWidth);
    const sy = frameScaleFactor(fh, p.videoHeight);
    const crop = p.cropRegion ?? null;
    const cw = crop ? crop.width * sx : fw;
    const ch = crop ? crop.height * sy : fh;
    const rect = fitContent(W, H, p.padding ?? 0, cw, ch);
    const refHeight = crop ? crop.height : p.videoHeight;
    const k = exportMode && refHeight > 0 ? H / refHeight : 1;
    const radius = (p.borderRadius ?? 0) * k;

    // Zoom and velocity.
    const zoom: ZoomState = p.zoomState ?? simpleZoomAtTime(p.currentTime, p.zoomRegions ?? [], p.zoomEaseIn ?? 0, p.zoomEaseOut ?? 0, p.zoomEasing);
    const transform: RenderTransform = { scale: zoom.scale, translateX: 0, translateY: 0, targetX: zoom.targetX, targetY: zoom.targetY, zoomLevel: zoom.scale };
    const velocity = transformVelocity(transform, p.prevTransform, p.now ?? this.clock());
    // The zoom enlarges backdrop, frame, video and cursor together: they are
    // drawn straight at the output's size through the camera, so only the part
    // the viewport shows is ever drawn.
    const view = zoomViewport(zoom, rect, W, H, p.videoWidth, p.videoHeight, crop);
    const ow = this.canvas.width;
    const oh = this.canvas.height;
    const cam: Camera = view ? { sx: ow / view.width, sy: oh / view.height, x: view.x, y: view.y } : { sx: Z, sy: Z, x: 0, y: 0 };
    const visible: PixelRect = view ?? { x: 0, y: 0, width: W, height: H };

    out.setTransform(1, 0, 0, 1, 0, 0);
    const src = crop ? { x: crop.x * sx, y: crop.y * sy, w: cw, h: ch } : { x: 0, y: 0, w: fw, h: fh };
    const showsVideo = !!video && isReady(video) && src.w > 0 && src.h > 0;
    // Zoomed into the frame, the video covers the whole output (clear of its
    // rounded corners): nothing of the backdrop shows.
    const edge = radius + 1;
    const covered = !!view && showsVideo && view.x >= rect.x + edge && view.y >= rect.y + edge
      && view.x + view.width <= rect.x + rect.width - edge && view.y + view.height <= rect.y + rect.height - edge;
    const blur = this.smear ? motionBlurParams(velocity, this.blurCentre(p, zoom, exportMode), p.motionBlur) : null;
    const smeared = !!blur && blur.zoomStrength > 0;
    // A 30 fps capture exported at 60, or a still camera over a paused
    // picture: the scene under the cursor repeats, and only the cursor moves.
    const pictureId = p.pictureId ?? (exportMode ? videoFrameTimestamp(video) : null);
    const sceneKey = pictureId != null && showsVideo && !smeared
      ? JSON.stringify([pictureId, ow, oh, cam, src, rect, radius, covered ? null : this.backdropKeyFor(p, W, H, Z * V, rect, radius, exportMode)])
      : null;
    if (sceneKey !== null && sceneKey === this.sceneKey && this.scene) {
      out.drawImage(this.scene, 0, 0);
    } else if (sceneKey !== null) {
      // Drawn on the kept picture and copied out: copying the output canvas
      // into it afterwards cost several times the drawing itself.
      const output = this.canvas;
      this.sceneKey = null;
      this.scene ??= createCanvas();
      this.resize(this.scene, ow, oh);
      this.ctx = context2d(this.scene, false, 'Failed to get scene 2D context');
      this.canvas = this.scene;
      try {
        this.ctx.setTransform(1, 0, 0, 1, 0, 0);
        this.ctx.imageSmoothingEnabled = true;
        this.ctx.imageSmoothingQuality = 'high';
        const complete = this.drawScene(video, p, W, H, Z, V, rect, radius, exportMode, view, covered, cam, visible, src, showsVideo, blur);
        this.sceneKey = complete ? sceneKey : null;
      } finally {
        this.canvas = output;
        this.ctx = out;
      }
      out.drawImage(this.scene, 0, 0);
    } else {
      this.drawScene(video, p, W, H, Z, V, rect, radius, exportMode, view, covered, cam, visible, src, showsVideo, blur);
    }
    out.setTransform(cam.sx, 0, 0, cam.sy, -cam.x * cam.sx, -cam.y * cam.sy);

    if (p.showCursor && p.cursorData?.length) this.drawCursorLayer(p, rect, cw, exportMode);

    out.setTransform(Z, 0, 0, Z, 0, 0);
    this.drawOverlays(p, zoom.scale, k, refHeight);
    return { transform, velocity };
  }

  // The layers above the zoom, never zoomed themselves: the webcam and the
  // texts, drawn in drawing units.
  private drawOverlays(p: RenderParams, zoomScale: number, k: number, refHeight: number): void {
    const out = this.ctx;
    const W = p.canvasWidth;
    const H = p.canvasHeight;
    if (p.webcamVideo && p.webcamSegments?.length) {
      const source = this.webcamSource(p.webcamVideo);
      if (source) {
        this.webcam.draw(out, {
          source,
          segments: p.webcamSegments,
          time: p.currentTime,
          area: { x: 0, y: 0, width: W, height: H },
          margin: 20 * k,
          zoomScale,
          zoomRegions: p.zoomRegions,
          boostFactor: p.webcamZoomBoostFactor,
          motionBlur: p.motionBlur,
        });
      }
    }
    drawTextOverlays(out, p.textLanes, p.currentTime, W, H, refHeight);
  }

  // An export that composed the zoomed scene elsewhere (a worker, with no
  // webcam and no texts) and copied it onto this canvas: the overlays on top,
  // exactly as render() would have drawn them after its zoom copy.
  renderOverlays(p: RenderParams): void {
    const crop = p.cropRegion ?? null;
    const refHeight = crop ? crop.height : p.videoHeight;
    const k = p.exportMode === true && refHeight > 0 ? p.canvasHeight / refHeight : 1;
    const zoom: ZoomState = p.zoomState ?? simpleZoomAtTime(p.currentTime, p.zoomRegions ?? [], p.zoomEaseIn ?? 0, p.zoomEaseOut ?? 0, p.zoomEasing);
    this.ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.drawOverlays(p, zoom.scale, k, refHeight);
  }

  // Backdrop and shadow change only with the look and the layout, and the
  // shadow's blur is the costliest step of a frame: both are drawn once into a
  // picture `scale` times finer than drawing units (finer for a zoomed export,
  // so a zoomed backdrop keeps its detail), and each frame copies the part of
  // it the camera shows. A picture whose images have not arrived is redrawn.
  private backdropKeyFor(p: RenderParams, W: number, H: number, scale: number, rect: PixelRect, radius: number, exportMode: boolean): string {
    const bg = p.background;
    const images = [
      bg.wallpaperImage ? 'given' : bg.type === 'wallpaper' && cachedWallpaper(bg.wallpaperId) ? 'cached' : null,
      bg.customImage ? `${bg.customImage.src}|${bg.customImage.complete}|${bg.customImage.naturalWidth}` : null,
    ];
    return JSON.stringify([backgroundCacheKey(bg, W, H), bg.shadow ?? null, images, exportMode, scale, rect, radius]);
  }

  // Answers whether the picture is whole (its images have all arrived).
  private drawBackdrop(p: RenderParams, W: number, H: number, scale: number, rect: PixelRect, radius: number, exportMode: boolean, view: PixelRect | null, Z: number): boolean {
    const bg = p.background;
    const key = this.backdropKeyFor(p, W, H, scale, rect, radius, exportMode);
    const bw = Math.max(1, Math.floor(W * scale));
    const bh = Math.max(1, Math.floor(H * scale));
    if (!this.backdrop || this.backdropKey !== key || this.backdrop.width !== bw || this.backdrop.height !== bh) {
      this.backdrop ??= createCanvas();
      this.backdrop.width = bw;
      this.backdrop.height = bh;
      const bctx = context2d(this.backdrop, false, 'Failed to get backdrop 2D context');
      bctx.imageSmoothingEnabled = true;
      bctx.imageSmoothingQuality = 'high';
      bctx.setTransform(scale, 0, 0, scale, 0, 0);
      const complete = this.background.draw(bctx, bg, W, H, { stretchImages: exportMode });
      drawShadow(bctx, bg.shadow, rect, radius);
      this.backdropKey = complete ? key : null;
    }
    const out = this.ctx;
    const r = view ?? { x: 0, y: 0, width: W, height: H };
    const f = this.backdrop.width / W;
    if (!view && Math.abs(f - Z) < 1e-9) {
      out.drawImage(this.backdrop, 0, 0);
      return this.backdropKey !== null;
    }
    // The backdrop is smooth (a gradient, a blurred picture, a soft shadow):
    // enlarged, plain bilinear filtering shows no difference and costs a fifth.
    out.imageSmoothingQuality = this.canvas.width > r.width * f ? 'low' : 'medium';
    out.drawImage(this.backdrop, r.x * f, r.y * f, r.width * f, r.height * f, 0, 0, this.canvas.width, this.canvas.height);
    out.imageSmoothingQuality = 'high';
    return this.backdropKey !== null;
  }

  // Backdrop, frame and video on the current canvas; answers whether the
  // backdrop's pictures were all there.
  private drawScene(
    video: VideoSource | null | undefined,
    p: RenderParams,
    W: number,
    H: number,
    Z: number,
    V: number,
    rect: PixelRect,
    radius: number,
    exportMode: boolean,
    view: PixelRect | null,
    covered: boolean,
    cam: Camera,
    visible: PixelRect,
    src: { x: number; y: number; w: number; h: number },
    showsVideo: boolean,
    blur: MotionBlurParams | null,
  ): boolean {
    const out = this.ctx;
    const complete = covered || this.drawBackdrop(p, W, H, Z * V, rect, radius, exportMode, view, Z);
    out.setTransform(cam.sx, 0, 0, cam.sy, -cam.x * cam.sx, -cam.y * cam.sy);
    out.save();
    out.beginPath();
    roundedRect(out, rect.x, rect.y, rect.width, rect.height, radius);
    out.clip();
    if (showsVideo && video) this.drawVideo(video, blur, rect, src, cam, visible, view !== null, exportMode);
    out.restore();
    return complete;
  }

  private resize(canvas: DrawingCanvas, w: number, h: number): void {
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
  }

  private blurCentre(p: RenderParams, zoom: ZoomState, exportMode: boolean): { x: number; y: number } {
    const atTarget = { x: zoom.targetX / p.videoWidth, y: zoom.targetY / p.videoHeight };
    if (exportMode) return p.zoomRegions?.length ? atTarget : { x: 0.5, y: 0.5 };
    if (p.zoomState && p.zoomState.scale > 1) return atTarget;
    const region = p.zoomRegions?.find((r) => r.start_time <= p.currentTime && p.currentTime < r.end_time);
    return region ? { x: region.target_x / p.videoWidth, y: region.target_y / p.videoHeight } : { x: 0.5, y: 0.5 };
  }

  // The video into its rectangle through the camera (the context is clipped
  // to the frame's shape), smeared while the zoom moves.
  private drawVideo(
    video: VideoSource,
    params: MotionBlurParams | null,
    rect: PixelRect,
    src: { x: number; y: number; w: number; h: number },
    cam: Camera,
    visible: PixelRect,
    zoomed: boolean,
    exportMode: boolean,
  ): void {
    const ctx = this.ctx;
    const pass = this.smear;
    // Still, or blur off: the plain copy the pass would have drawn.
    if (pass && params && params.zoomStrength > 0) {
      try {
        pass.render(ctx, video as CanvasImageSource, src, rect, cam, visible, params);
        this.motionBlurFailCount = 0;
        return;
      } catch (error) {
        this.noteBlurFailure(error, exportMode);
        ctx.setTransform(cam.sx, 0, 0, cam.sy, -cam.x * cam.sx, -cam.y * cam.sy);
        ctx.globalAlpha = 1;
      }
    }
    try {
      const part = visiblePart(src, rect, visible);
      if (!part) return;
      const { src: s, dest: d } = part;
      // Enlarged past its own pixels (a zoom), the picture is filtered
      // bilinearly: the cubic filter costs several times as much there, for
      // a difference a viewer does not see in a zoom.
      ctx.imageSmoothingQuality = (d.width * cam.sx) / s.w > 1 ? 'low' : 'high';
      if (exportMode || zoomed) ctx.drawImage(video, s.x, s.y, s.w, s.h, d.x, d.y, d.width, d.height);
      else {
        const r = Math.round;
        ctx.drawImage(video, r(s.x), r(s.y), r(s.w), r(s.h), r(d.x), r(d.y), r(d.width), r(d.height));
      }
    } catch (error) {
      console.error('[V2PreviewRenderer] Direct video draw failed:', error);
    } finally {
      ctx.imageSmoothingQuality = 'high';
    }
  }

  private noteBlurFailure(error: unknown, exportMode: boolean): void {
    if (exportMode) {
      console.warn('[StreamingExporter] WebGL blur failed:', error);
      return;
    }
    console.warn('[V2PreviewRenderer] WebGL blur failed, falling back to direct draw:', error);
    this.motionBlurFailCount++;
    if (this.motionBlurFailCount >= MAX_BLUR_FAILS) {
      console.warn(`[V2PreviewRenderer] WebGL blur failed ${this.motionBlurFailCount} times consecutively, disabling motion blur`);
      this.smear?.dispose();
      this.smear = null;
    }
  }

  private drawCursorLayer(p: RenderParams, rect: PixelRect, contentWidth: number, exportMode: boolean): void {
    const plan = cursorLayerPlan(p);
    if (!plan) return;
    const { position, ghosts, clickScale, effect } = plan;
    const b = p.cursorBounds;
    const bw = b && b.maxX - b.minX ? b.maxX - b.minX : p.videoWidth;
    const bh = b && b.maxY - b.minY ? b.maxY - b.minY : p.videoHeight;
    const crop = p.cropRegion;
    const toUV = (x: number, y: number) => {
      let u = (x - (b?.minX ?? 0)) / bw;
      let v = (y - (b?.minY ?? 0)) / bh;
      if (crop) {
        u = (u - crop.x / p.videoWidth) / (crop.width / p.videoWidth);
        v = (v - crop.y / p.videoHeight) / (crop.height / p.videoHeight);
      }
      return { u, v };
    };
    const inside = ({ u, v }: { u: number; v: number }) => u >= 0 && u <= 1 && v >= 0 && v <= 1;
    const size = ((p.cursorSize ?? 96) * rect.width) / (contentWidth || 1);
    const settings: CursorSettings = {
      cursorMode: p.cursorMode ?? 'fixed',
      cursorPresetId: p.cursorPresetId ?? 'default',
      dynamicBasePresetId: p.dynamicBasePresetId ?? 'default',
      cursorTypeMappings: p.cursorTypeMappings ?? {},
    };
    const at = (uv: { u: number; v: number }) => ({ x: rect.x + uv.u * rect.width, y: rect.y + uv.v * rect.height });
    if (exportMode && !inside(toUV(position.x, position.y))) return;
    if (ghosts.length) {
      for (const g of ghosts) {
        const uv = toUV(g.x, g.y);
        if (!inside(uv)) continue;
        drawCursor(this.ctx, settings, {
          ...at(uv), cursorType: g.cursor_type, size, opacity: g.opacity,
          ...(exportMode ? {} : { clickScale, effect }),
        });
      }
      return;
    }
    const uv = toUV(position.x, position.y);
    if (inside(uv)) drawCursor(this.ctx, settings, { ...at(uv), cursorType: position.cursor_type, size, clickScale, effect });
  }

  // A stalled webcam element keeps its last good frame on screen.
  private webcamSource(video: CanvasImageSource): CanvasImageSource | null {
    const v = video as HTMLVideoElement;
    const ready = v.readyState === undefined || (v.readyState >= 2 && (v.videoWidth ?? 1) > 0);
    if (ready) {
      const w = v.videoWidth || (video as HTMLCanvasElement).width;
      const h = v.videoHeight || (video as HTMLCanvasElement).height;
      if (w > 0 && h > 0) {
        this.resize(this.webcamCache, w, h);
        this.webcamCacheCtx.clearRect(0, 0, w, h);
        this.webcamCacheCtx.drawImage(video, 0, 0, w, h);
        this.webcamCacheValid = true;
        return video;
      }
    }
    return this.webcamCacheValid ? this.webcamCache : null;
  }

  resetWebcam(): void {
    this.webcam.reset();
  }

  dispose(): void {
    if (this.backdrop) this.backdrop.width = this.backdrop.height = 0;
    this.backdrop = null;
    if (this.scene) this.scene.width = this.scene.height = 0;
    this.scene = null;
    this.sceneKey = null;
    this.smear?.dispose();
    this.smear = null;
    this.webcam.destroy();
  }
}
