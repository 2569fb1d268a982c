// The harness page's renderer entry: one frame drawn from a JSON scene
// (document keys, time, cursor and zoom state, a video under the recordings
// root) onto a canvas it returns, in the preview's form or the export's.
import { convertFileSrc } from '../shell/assets';
import type { CursorSnapshot } from '../editor/cursor/types';
import { backgroundSpecFor, documentStyle } from '../editor/renderer/documentStyle';
import { computeCanvasAspectRatio, cropRegionToPixels } from '../editor/renderer/layout';
import { textLanesFromTextSegments } from '../editor/renderer/textOverlays';
import { V2PreviewRenderer, type RenderParams, type RenderResult } from '../editor/renderer/V2PreviewRenderer';
import { findWallpaper, preloadWallpaper } from '../editor/renderer/wallpapers';
import { webcamSegmentsFromVideoSegments } from '../editor/renderer/webcam/webcamLayout';
import type { TimelineTextSegment, VideoSegment } from '../editor/timeline/types';
import type { ZoomRegionInput, ZoomState } from '../editor/zoom/zoomCurve';
import type { TimedTransform } from '../editor/renderer/motionBlur';
import type { MotionBlurSettings } from '../editor/state/project';
import type { JsonObject } from '../shell/json';

export interface Scene {
  videoPath?: string;
  // The capture's size when no video is given.
  videoSize?: [number, number];
  // Seconds into the video the frame is taken from.
  videoTime?: number;
  document?: JsonObject;
  time?: number;
  canvasWidth?: number;
  canvasHeight?: number;
  dpr?: number;
  export?: boolean;
  renderScale?: number;
  zoomState?: ZoomState;
  // The zooms the frame's camera comes from (the export takes its smear's centre from them).
  zoomRegions?: ZoomRegionInput[];
  // With motion blur on: the camera of the frame before and the frame's time
  // on the velocity's clock (milliseconds).
  motionBlur?: { prevTransform: TimedTransform; now: number; settings?: Partial<MotionBlurSettings> };
  cursor?: { data: CursorSnapshot[]; bounds?: RenderParams['cursorBounds']; size?: number; presetId?: string; mode?: string; clickAnimationType?: string; sourceTime?: number };
  webcam?: { color: string; width: number; height: number; videoSegments: VideoSegment[]; boost?: number };
  textSegments?: TimelineTextSegment[];
  // Renders once, lets this many milliseconds pass on the renderer's clock
  // and renders again, so webcam transitions can finish.
  settleMs?: number;
}

const videos = new Map<string, HTMLVideoElement>();

// "loadeddata" can come before a busy renderer has the frame it names ready to
// paint; a one-shot render then draws nothing where the video goes. Waits until a
// copy of the frame has pixels, bounded so a clip that never paints still renders.
async function firstFramePaintable(video: HTMLVideoElement, limitMs = 20000): Promise<void> {
  const probe = document.createElement('canvas');
  probe.width = 8;
  probe.height = 8;
  const ctx = probe.getContext('2d', { willReadFrequently: true })!;
  const end = performance.now() + limitMs;
  while (performance.now() < end) {
    ctx.clearRect(0, 0, 8, 8);
    ctx.drawImage(video, 0, 0, 8, 8);
    const data = ctx.getImageData(0, 0, 8, 8).data;
    for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) return;
    await new Promise((r) => setTimeout(r, 20));
  }
}

export async function loadVideo(path: string, time = 0): Promise<HTMLVideoElement> {
  let video = videos.get(path);
  if (!video) {
    video = document.createElement('video');
    video.muted = true;
    video.crossOrigin = 'anonymous';
    video.preload = 'auto';
    const ready = new Promise((resolve, reject) => {
      video!.onloadeddata = resolve;
      video!.onerror = () => reject(new Error(`video failed: ${path}`));
    });
    video.src = convertFileSrc(path);
    await ready;
    await firstFramePaintable(video);
    videos.set(path, video);
  }
  if (Math.abs(video.currentTime - time) > 1e-3) {
    const seeked = new Promise((r) => (video!.onseeked = r));
    video.currentTime = time;
    await seeked;
  }
  return video;
}

function solidCanvas(color: string, width: number, height: number): HTMLCanvasElement {
  const c = document.createElement('canvas');
  c.width = width;
  c.height = height;
  const ctx = c.getContext('2d')!;
  ctx.fillStyle = color;
  ctx.fillRect(0, 0, width, height);
  return c;
}

export async function sceneParams(scene: Scene, video: HTMLVideoElement | null): Promise<RenderParams> {
  const style = documentStyle(scene.document ?? {});
  const vw = video?.videoWidth || scene.videoSize?.[0] || 1920;
  const vh = video?.videoHeight || scene.videoSize?.[1] || 1080;
  const width = scene.canvasWidth ?? 640;
  const height = scene.canvasHeight ?? Math.round(width / computeCanvasAspectRatio(style.canvasAspectRatio, style.cropRegion, vw, vh));
  let wallpaperImage: HTMLImageElement | null = null;
  const entry = style.backgroundType === 'wallpaper' ? findWallpaper(style.selectedWallpaper) : undefined;
  if (entry) wallpaperImage = await preloadWallpaper(entry.id, scene.export ? entry.original : entry.src).catch(() => null);
  const c = scene.cursor;
  return {
    canvasWidth: width,
    canvasHeight: height,
    dpr: scene.dpr ?? 1,
    renderScale: scene.renderScale,
    videoWidth: vw,
    videoHeight: vh,
    padding: style.padding,
    borderRadius: style.borderRadius,
    background: backgroundSpecFor(style, { wallpaperImage }),
    zoomState: scene.zoomState ?? { scale: 1, targetX: vw / 2, targetY: vh / 2 },
    zoomRegions: scene.zoomRegions,
    currentTime: scene.time ?? 0,
    motionBlur: { enabled: !!scene.motionBlur, strength: 0.04, samples: 6, shutterAngle: 0.2, ...scene.motionBlur?.settings },
    prevTransform: scene.motionBlur?.prevTransform ?? null,
    now: scene.motionBlur?.now,
    showCursor: !!c,
    cursorData: c?.data ?? [],
    cursorBounds: c?.bounds ?? { minX: 0, maxX: vw, minY: 0, maxY: vh },
    cursorSize: c?.size ?? 48,
    cursorPresetId: c?.presetId ?? 'default',
    cursorMode: c?.mode ?? 'fixed',
    cursorSourceTime: c?.sourceTime,
    clickAnimationType: c?.clickAnimationType ?? 'wave',
    cropRegion: cropRegionToPixels(style.cropRegion, vw, vh),
    webcamVideo: scene.webcam ? solidCanvas(scene.webcam.color, scene.webcam.width, scene.webcam.height) : null,
    webcamSegments: scene.webcam ? webcamSegmentsFromVideoSegments(scene.webcam.videoSegments) : [],
    webcamZoomBoostFactor: scene.webcam?.boost,
    textLanes: textLanesFromTextSegments(scene.textSegments ?? []),
    exportMode: scene.export === true,
  };
}

// Draws the scene onto a fresh canvas (id "scene" unless told otherwise),
// which stays in the page so a test can read its pixels back.
export async function renderScene(scene: Scene, canvasId = 'scene'): Promise<{ width: number; height: number; result: RenderResult; params: RenderParams }> {
  const video = scene.videoPath ? await loadVideo(scene.videoPath, scene.videoTime ?? 0) : null;
  const params = await sceneParams(scene, video);
  document.getElementById(canvasId)?.remove();
  const canvas = document.createElement('canvas');
  canvas.id = canvasId;
  document.body.appendChild(canvas);
  let now = 0;
  const renderer = new V2PreviewRenderer(canvas, { motionBlur: !!scene.motionBlur, clock: () => now });
  try {
    let result = renderer.render(video, params);
    if (scene.settleMs) {
      now += scene.settleMs;
      result = renderer.render(video, params);
    }
    const { webcamVideo: _w, ...shown } = params;
    return { width: canvas.width, height: canvas.height, result, params: shown as RenderParams };
  } finally {
    renderer.dispose();
  }
}
