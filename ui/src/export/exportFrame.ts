// One output frame of an export, drawn by the editor's frame renderer in its
// export form (output pixels, images stretched, text, corners and webcam margin
// scaled by output height / reference height), so the file looks like the
// preview. This module turns `ExportConfig` into the renderer's parameters and
// keeps what lives across frames: the renderer, the backdrop image and the last
// transform the motion blur measures against.
//
//   loadBackgroundImage, exportRenderParams, ExportFrameComposer
import { reportError } from '../diagnostics';
import { convertFileSrc } from '../shell/assets';
import type { BackgroundSpec } from '../editor/renderer/background';
import { V2PreviewRenderer, type RenderParams } from '../editor/renderer/V2PreviewRenderer';
import type { TimedTransform } from '../editor/renderer/motionBlur';
import { findWallpaper, preloadWallpaper } from '../editor/renderer/wallpapers';
import type { ExportConfig } from './exportConfig';
import { exportRenderScale } from './exportSizes';

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('image failed to load'));
    img.src = url;
  });
}

const lastComponent = (path: string) => path.split(/[\\/]/).pop() ?? '';

// The wallpaper or custom picture, loaded once before the first frame; a
// failure draws the gradient instead and is reported without the path.
export async function loadBackgroundImage(config: Pick<ExportConfig, 'background' | 'recordingDir'>): Promise<HTMLImageElement | null> {
  const bg = config.background;
  if (bg.type !== 'wallpaper' && bg.type !== 'image') return null;
  if (bg.customWallpaperPath && config.recordingDir) {
    try {
      return await loadImage(convertFileSrc(config.recordingDir + '/' + bg.customWallpaperPath));
    } catch (error) {
      console.error('Failed to load custom wallpaper image:', error);
      reportError(new Error('Failed to load custom wallpaper'), 'streaming_exporter_custom_wallpaper_load', {
        customWallpaperName: lastComponent(bg.customWallpaperPath),
      });
      return null;
    }
  }
  if (bg.wallpaperId) {
    const entry = findWallpaper(bg.wallpaperId);
    if (!entry) return null;
    try {
      return await preloadWallpaper(entry.id, entry.original);
    } catch (error) {
      console.error('Failed to load wallpaper image:', error);
      reportError(new Error(`Failed to load wallpaper: ${bg.wallpaperId}`), 'streaming_exporter_wallpaper_load', { wallpaperId: bg.wallpaperId });
      return null;
    }
  }
  return null;
}

function backgroundSpec(config: ExportConfig, image: HTMLImageElement | null): BackgroundSpec {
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

export function exportRenderParams(
  config: ExportConfig,
  background: BackgroundSpec,
  at: FrameMoment,
  prevTransform: TimedTransform | null,
  webcamFrame: CanvasImageSource | null,
): RenderParams {
  return {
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

export class ExportFrameComposer {
  readonly canvas: HTMLCanvasElement;
  private readonly renderer: V2PreviewRenderer;
  private background: BackgroundSpec;
  private prevTransform: TimedTransform | null = null;
  private outputMs = 0;

  constructor(private readonly config: ExportConfig, canvas: HTMLCanvasElement = document.createElement('canvas')) {
    this.canvas = canvas;
    canvas.width = config.outputWidth;
    canvas.height = config.outputHeight;
    // The webcam's transitions run on output time, not on the wall clock.
    this.renderer = new V2PreviewRenderer(canvas, { webgl: config.motionBlur?.enabled === true, clock: () => this.outputMs });
    this.background = backgroundSpec(config, null);
  }

  async load(): Promise<void> {
    this.background = backgroundSpec(this.config, await loadBackgroundImage(this.config));
  }

  get motionBlurLost(): boolean {
    return this.config.motionBlur?.enabled === true && !this.renderer.blurPassPresent;
  }

  reset(): void {
    this.prevTransform = null;
    this.renderer.resetWebcam();
  }

  // Draws the frame; `screen` is null in a gap, where the backdrop shows alone.
  compose(screen: CanvasImageSource | null, at: FrameMoment, webcamFrame: CanvasImageSource | null): void {
    this.outputMs = at.outputTime * 1000;
    const params = exportRenderParams(this.config, this.background, at, this.prevTransform, webcamFrame);
    const video = screen as Parameters<V2PreviewRenderer['render']>[0];
    const { transform } = this.renderer.render(video, params);
    this.prevTransform = { ...transform, timestamp: this.outputMs } as TimedTransform;
  }

  dispose(): void {
    this.renderer.dispose();
    this.canvas.width = 0;
    this.canvas.height = 0;
  }
}
