// One styled frame of a capture: backdrop, padded rounded frame with its
// shadow, the video (through the motion-blur pass when WebGL works), the
// cursor, then the zoom over that whole scene, and last the webcam and the
// texts, which are never zoomed. The preview, the styled thumbnail and the
// export all draw through this one path; the export's differences are options.
import type { CursorPosition, CursorSnapshot } from '../cursor/types';
import { drawCursor, type CursorSettings } from '../cursor/drawCursor';
import { clickEffectAt, clickScaleAt } from '../cursor/clickEffects';
import { isSmoothingEnabled, nearestSampleIndex, smoothedCursorAt, type ProcessedCursorData } from '../cursor/smoothing';
import { cursorMotionGhosts } from '../cursor/trail';
import type { MotionBlurSettings } from '../state/project';
import { simpleZoomAtTime, type SimpleZoom, type ZoomRegionInput, type ZoomState } from '../zoom/zoomCurve';
import { BackgroundPainter, backgroundCacheKey, drawShadow, type BackgroundSpec } from './background';
import { context2d, createCanvas, type DrawingCanvas } from './canvas';
import { fitContent, frameScaleFactor, zoomViewport, type PixelRect } from './layout';
import {
  isWebGLSupported, motionBlurParams, transformVelocity, WebGLMotionBlur,
  type TimedTransform, type TransformVelocity,
} from './motionBlur';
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
  private readonly sceneCanvas: DrawingCanvas;
  private readonly sceneCtx: CanvasRenderingContext2D;
  // Where this frame's scene is drawn: the scene canvas, or in an export frame
  // without zoom at scale 1 the output itself (the copy would change nothing).
  private drawCtx: CanvasRenderingContext2D;
  private webglBlur: WebGLMotionBlur | null = null;
  private motionBlurFailCount = 0;
  private readonly background = new BackgroundPainter();
  private readonly webcam: WebcamOverlay;
  private readonly webcamCache: DrawingCanvas;
  private readonly webcamCacheCtx: CanvasRenderingContext2D;
  private webcamCacheValid = false;
  private backdrop: DrawingCanvas | null = null;
  private backdropKey: string | null = null;
  private readonly clock: () => number;

  constructor(canvas: DrawingCanvas, options: { clock?: () => number; webgl?: boolean } = {}) {
    this.canvas = canvas;
    this.clock = options.clock ?? (() => performance.now());
    this.ctx = context2d(canvas, false, 'Failed to get 2D context');
    this.sceneCanvas = createCanvas();
    this.sceneCtx = context2d(this.sceneCanvas, false, 'Failed to get scene 2D context');
    this.drawCtx = this.sceneCtx;
    if ((options.webgl ?? true) && isWebGLSupported()) this.webglBlur = new WebGLMotionBlur(createCanvas());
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
    this.drawCtx = this.sceneCtx;
  }

  // For tests and diagnostics: whether the blur pass is still in use and how
  // many blurred backgrounds were computed.
  get blurPassPresent(): boolean {
    return this.webglBlur !== null;
  }

  get backgroundBlurPasses(): number {
    return this.background.blurPasses;
  }

  get motionBlurPass(): WebGLMotionBlur | null {
    return this.webglBlur;
  }

  render(video: VideoSource | null | undefined, p: RenderParams): RenderResult {
    const exportMode = p.exportMode === true;
    const Z = exportMode ? 1 : p.dpr ?? (typeof window !== 'undefined' ? window.devicePixelRatio : 1) ?? 1;
    const V = p.renderScale && p.renderScale > 0 ? p.renderScale : 1;
    const W = p.canvasWidth;
    const H = p.canvasHeight;
    this.resize(this.canvas, Math.floor(W * Z), Math.floor(H * Z));
    this.resize(this.sceneCanvas, Math.floor(W * Z * V), Math.floor(H * Z * V));
    for (const c of [this.ctx, this.sceneCtx]) {
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = 'high';
    }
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
    const view = zoomViewport(zoom, rect, W, H, p.videoWidth, p.videoHeight, crop);
    const direct = exportMode && V === 1 && !view;
    const ctx = direct ? this.ctx : this.sceneCtx;
    this.drawCtx = ctx;
    ctx.setTransform(Z * V, 0, 0, Z * V, 0, 0);

    // Scene: backdrop, shadow, clipped video.
    ctx.clearRect(0, 0, W, H);
    if (exportMode) this.drawExportBackdrop(p, W, H, Z * V, rect, radius);
    else {
      this.background.draw(ctx, p.background, W, H, { stretchImages: exportMode });
      drawShadow(ctx, p.background.shadow, rect, radius);
    }
    ctx.save();
    ctx.beginPath();
    roundedRect(ctx, rect.x, rect.y, rect.width, rect.height, radius);
    ctx.clip();
    const src = crop ? { x: crop.x * sx, y: crop.y * sy, w: cw, h: ch } : { x: 0, y: 0, w: fw, h: fh };
    if (video && isReady(video) && src.w > 0 && src.h > 0) this.drawVideo(video, p, zoom, velocity, rect, src, fw, fh, exportMode ? V : Z, exportMode);
    ctx.restore();

    if (p.showCursor && p.cursorData?.length) this.drawCursorLayer(p, rect, cw, exportMode);

    // The zoom copy onto the output canvas, in device pixels.
    const out = this.ctx;
    out.setTransform(1, 0, 0, 1, 0, 0);
    const kk = Z * V;
    if (direct) {
      // Already there.
    } else if (view) {
      out.drawImage(this.sceneCanvas, Math.round(view.x * kk), Math.round(view.y * kk), Math.round(view.width * kk), Math.round(view.height * kk), 0, 0, this.canvas.width, this.canvas.height);
    } else {
      out.drawImage(this.sceneCanvas, 0, 0, this.sceneCanvas.width, this.sceneCanvas.height, 0, 0, this.canvas.width, this.canvas.height);
    }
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

  // An export's backdrop and shadow are the same on every frame (its images
  // are loaded before the first one, and the zoom is applied afterwards), and
  // the shadow's blur is the costliest step of a frame: both are drawn once.
  private drawExportBackdrop(p: RenderParams, W: number, H: number, scale: number, rect: PixelRect, radius: number): void {
    const bg = p.background;
    const key = JSON.stringify([backgroundCacheKey(bg, W, H), bg.shadow ?? null, !!bg.wallpaperImage, !!bg.customImage, scale, rect, radius]);
    const cw = this.sceneCanvas.width;
    const ch = this.sceneCanvas.height;
    if (!this.backdrop || this.backdropKey !== key || this.backdrop.width !== cw || this.backdrop.height !== ch) {
      this.backdrop ??= createCanvas();
      this.backdrop.width = cw;
      this.backdrop.height = ch;
      const bctx = context2d(this.backdrop, false, 'Failed to get backdrop 2D context');
      bctx.setTransform(scale, 0, 0, scale, 0, 0);
      this.background.draw(bctx, bg, W, H, { stretchImages: true });
      drawShadow(bctx, bg.shadow, rect, radius);
      this.backdropKey = key;
    }
    const ctx = this.drawCtx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(this.backdrop, 0, 0);
    ctx.restore();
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

  private drawVideo(
    video: VideoSource,
    p: RenderParams,
    zoom: ZoomState,
    velocity: TransformVelocity,
    rect: PixelRect,
    src: { x: number; y: number; w: number; h: number },
    fw: number,
    fh: number,
    passScale: number,
    exportMode: boolean,
  ): void {
    const ctx = this.drawCtx;
    const pass = this.webglBlur;
    const wanted = exportMode ? !!p.motionBlur?.enabled && velocity.magnitude > 0.1 : true;
    if (pass && wanted && pass.isAvailable()) {
      try {
        const params = motionBlurParams(velocity, this.blurCentre(p, zoom, exportMode), p.motionBlur);
        pass.render(video as TexImageSource, {
          ...params,
          cropRect: { x: src.x / fw, y: src.y / fh, width: src.w / fw, height: src.h / fh },
          outputWidth: Math.round(rect.width * passScale),
          outputHeight: Math.round(rect.height * passScale),
        });
        if (exportMode) ctx.drawImage(pass.canvas, rect.x, rect.y, rect.width, rect.height);
        else ctx.drawImage(pass.canvas, Math.round(rect.x), Math.round(rect.y), Math.round(rect.width), Math.round(rect.height));
        this.motionBlurFailCount = 0;
        return;
      } catch (error) {
        this.noteBlurFailure(error, exportMode);
      }
    }
    try {
      if (exportMode) ctx.drawImage(video, src.x, src.y, src.w, src.h, rect.x, rect.y, rect.width, rect.height);
      else {
        const r = Math.round;
        ctx.drawImage(video, r(src.x), r(src.y), r(src.w), r(src.h), r(rect.x), r(rect.y), r(rect.width), r(rect.height));
      }
    } catch (error) {
      console.error('[V2PreviewRenderer] Direct video draw failed:', error);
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
      this.webglBlur?.dispose();
      this.webglBlur = null;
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
        drawCursor(this.drawCtx, settings, {
          ...at(uv), cursorType: g.cursor_type, size, opacity: g.opacity,
          ...(exportMode ? {} : { clickScale, effect }),
        });
      }
      return;
    }
    const uv = toUV(position.x, position.y);
    if (inside(uv)) drawCursor(this.drawCtx, settings, { ...at(uv), cursorType: position.cursor_type, size, clickScale, effect });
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
    this.webglBlur?.dispose();
    this.webglBlur = null;
    this.webcam.destroy();
  }
}
