// One output frame of an export, drawn by the editor's frame renderer in its
// export form (output pixels, images stretched, text, corners and webcam margin
// scaled by output height / reference height), so the file looks like the
// preview. This module turns `ExportConfig` into the renderer's parameters and
// keeps what lives across frames: the renderer, the backdrop picture and the
// last transform the motion blur measures against. It runs in the page and in
// the export's compose workers alike, so it reaches nothing of the page.
//
//   exportRenderParams, FrameMoment, SceneKey, SceneComposer
import type { BackgroundSpec } from '../editor/renderer/background';
import { createCanvas, type DrawingCanvas } from '../editor/renderer/canvas';
import { cursorLayerPlan, V2PreviewRenderer, type RenderParams } from '../editor/renderer/V2PreviewRenderer';
import type { TimedTransform } from '../editor/renderer/motionBlur';
import { DecodedPicture } from '../editor/renderer/decodedPicture';
import { zoomStateAtTime, type ZoomState } from '../editor/zoom/zoomCurve';
import type { ExportConfig } from './exportConfig';
import { exportRenderScale } from './exportSizes';

function backgroundSpec(config: ExportConfig, image: CanvasImageSource | null): BackgroundSpec {
  const bg = config.background;
  return {
    type: bg.type,
    gradientIndex: bg.gradientIndex ?? 0,
    color: bg.color,
    wallpaperId: bg.wallpaperId,
    customImagePath: bg.customWallpaperPath ?? null,
    wallpaperImage: image,
    customImage: null,
    blur: bg.blur ?? 0,
    shadow: bg.shadow,
  };
}

export interface FrameMoment {
  // Output (= timeline) seconds.
  outputTime: number;
  // Source seconds of the screen frame, or null in a timeline gap.
  sourceTime: number | null;
}

// The camera of an exported frame: the editor's one zoom curve at the frame's
// output time, so a frame shows the zoom the preview shows at that time.
export function exportZoomState(config: ExportConfig, outputTime: number): ZoomState {
  const c = config;
  return zoomStateAtTime(c.zoomRegions, outputTime, c.zoomEaseIn, c.zoomEaseOut, c.videoWidth, c.videoHeight, c.zoomEasing).state;
}

export function exportRenderParams(
  config: ExportConfig,
  background: BackgroundSpec,
  at: FrameMoment,
  prevTransform: TimedTransform | null,
  webcamFrame: CanvasImageSource | null,
  pictureId: number | null = null,
): RenderParams {
  return {
    pictureId,
    zoomState: exportZoomState(config, at.outputTime),
    canvasWidth: config.outputWidth,
    canvasHeight: config.outputHeight,
    renderScale: exportRenderScale(config.zoomRegions),
    videoWidth: config.videoWidth,
    videoHeight: config.videoHeight,
    padding: config.padding,
    borderRadius: config.borderRadius,
    background,
    zoomRegions: config.zoomRegions,
    zoomEaseIn: config.zoomEaseIn,
    zoomEaseOut: config.zoomEaseOut,
    zoomEasing: config.zoomEasing,
    currentTime: at.outputTime,
    motionBlur: config.motionBlur,
    prevTransform,
    now: at.outputTime * 1000,
    // In a gap there is no picture and so no cursor.
    showCursor: config.showCursor && at.sourceTime !== null,
    cursorSize: config.cursorSize,
    cursorData: config.cursorData,
    cursorBounds: config.cursorBounds,
    processedCursorData: config.processedCursorData ?? null,
    cursorSourceTime: at.sourceTime ?? 0,
    cursorMode: config.cursorMode,
    cursorPresetId: config.cursorPresetId,
    dynamicBasePresetId: config.dynamicBasePresetId,
    cursorTypeMappings: config.cursorTypeMappings,
    clickAnimationType: config.clickAnimationType,
    cropRegion: config.cropRegion,
    webcamVideo: webcamFrame,
    webcamSegments: config.webcamSegments,
    textLanes: config.textLanes,
    exportMode: true,
  };
}

// The scene's part that depends on the frame's time beyond the picture: the
// zoom, and the cursor. Two frames of one picture with equal keys compose alike.
export interface SceneKey {
  zoom: string;
  cursor: string;
}

export class SceneComposer {
  private target: DrawingCanvas;
  private readonly renderer: V2PreviewRenderer;
  private background: BackgroundSpec;
  private image: CanvasImageSource | null = null;
  private prevTransform: TimedTransform | null = null;
  private outputMs = 0;
  private readonly picture = new DecodedPicture();
  // Frames drawn one after another: the picture and the canvas are shared.
  private queue: Promise<unknown> = Promise.resolve();

  constructor(protected readonly config: ExportConfig, canvas: DrawingCanvas = createCanvas()) {
    this.target = canvas;
    canvas.width = config.outputWidth;
    canvas.height = config.outputHeight;
    // The webcam's transitions run on output time, not on the wall clock.
    this.renderer = new V2PreviewRenderer(canvas, { motionBlur: config.motionBlur?.enabled === true, clock: () => this.outputMs });
    this.background = backgroundSpec(config, null);
  }

  // The canvas the last frame was drawn on.
  get canvas(): DrawingCanvas {
    return this.target;
  }

  // Where the next frames go: another canvas of the output size.
  drawOn(canvas: DrawingCanvas): void {
    this.renderer.setOutputCanvas(canvas);
    this.target = canvas;
  }

  // The wallpaper or custom picture, loaded before the first frame.
  useBackgroundImage(image: CanvasImageSource | null): void {
    this.image = image;
    this.background = backgroundSpec(this.config, image);
  }

  get backgroundImage(): CanvasImageSource | null {
    return this.image;
  }

  get motionBlurLost(): boolean {
    return this.config.motionBlur?.enabled === true && !this.renderer.blurPassPresent;
  }

  reset(): void {
    this.prevTransform = null;
    this.renderer.resetWebcam();
  }

  private zoomAt(outputTime: number): ZoomState {
    return exportZoomState(this.config, outputTime);
  }

  // The camera at output time t, as the renderer answers it for a frame at t.
  transformAt(outputTime: number): TimedTransform {
    const z = this.zoomAt(outputTime);
    return { scale: z.scale, translateX: 0, translateY: 0, timestamp: outputTime * 1000 };
  }

  // Draws the frame; `screen` is null in a gap, where the backdrop shows alone.
  // `prev` is the camera of the frame before, when this composer did not draw it.
  compose(screen: CanvasImageSource | null, at: FrameMoment, webcamFrame: CanvasImageSource | null, prev?: TimedTransform | null, pictureId: number | null = null): void {
    this.outputMs = at.outputTime * 1000;
    if (prev !== undefined) this.prevTransform = prev;
    const params = exportRenderParams(this.config, this.background, at, this.prevTransform, webcamFrame, pictureId);
    const video = screen as Parameters<V2PreviewRenderer['render']>[0];
    const { transform } = this.renderer.render(video, params);
    this.prevTransform = { ...transform, timestamp: this.outputMs } as TimedTransform;
  }

  // A decoded frame drawn as compose() draws it, its picture converted to RGB
  // first (once for a frame that repeats); calls run one after another.
  // `before` runs when the frame's turn comes (to choose its canvas), `taken`
  // right after it is drawn, before the next frame may draw.
  composeDecoded<T>(screen: VideoFrame | null, at: FrameMoment, prev: TimedTransform | null, taken: () => T, before?: () => void): Promise<T> {
    const run = this.queue.then(async () => {
      const source = screen ? await this.picture.of(screen) : null;
      before?.();
      this.compose(source, at, null, prev, screen ? screen.timestamp : null);
      return taken();
    });
    this.queue = run.catch(() => undefined);
    return run;
  }

  // The scene without webcam and texts, as a worker composes it.
  static sceneOnly(config: ExportConfig): ExportConfig {
    return { ...config, webcamSegments: [], textLanes: [] };
  }

  // Whether a frame needs the layers a worker leaves out.
  hasOverlaysAt(outputTime: number, withWebcam: boolean): boolean {
    const c = this.config;
    if (withWebcam && c.webcamSegments.length > 0) return true;
    return c.textLanes.some((lane) => lane.segments.some((s) => s.startTime <= outputTime && outputTime <= s.endTime));
  }

  // A scene composed elsewhere, copied as it is, with the webcam and the texts
  // drawn over it as the renderer draws them after its zoom copy.
  composeOverlays(scene: CanvasImageSource, at: FrameMoment, webcamFrame: CanvasImageSource | null): void {
    this.outputMs = at.outputTime * 1000;
    const ctx = this.canvas.getContext('2d', { alpha: false }) as CanvasRenderingContext2D;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(scene, 0, 0);
    this.renderer.renderOverlays(exportRenderParams(this.config, this.background, at, null, webcamFrame));
  }

  // What makes two frames of one picture differ: the camera (and, with motion
  // blur, its speed), and what the cursor layer draws.
  sceneKey(at: FrameMoment, frameSeconds: number): SceneKey {
    const z = this.zoomAt(at.outputTime);
    const zoom = [z.scale, z.targetX, z.targetY];
    if (this.config.motionBlur?.enabled) {
      const before = this.zoomAt(at.outputTime - frameSeconds);
      zoom.push(before.scale, before.targetX, before.targetY);
    }
    const plan = cursorLayerPlan(exportRenderParams(this.config, this.background, at, null, null));
    return { zoom: JSON.stringify(zoom), cursor: plan ? JSON.stringify(plan) : '' };
  }

  dispose(): void {
    this.renderer.dispose();
    this.picture.dispose();
    this.canvas.width = 0;
    this.canvas.height = 0;
  }
}
