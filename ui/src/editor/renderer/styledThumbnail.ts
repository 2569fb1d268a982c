// The capture's "thumbnail.jpg" as the user styled it: one early frame drawn
// by the frame renderer on the document's background, 1280 pixels wide at the
// document's canvas shape, without cursor, zoom, webcam or text.
//
//   renderStyledThumbnail (positional and object forms), generateStyledThumbnail
import { convertFileSrc } from '../../shell/assets';
import { invoke } from '../../shell/ipc';
import { backgroundSpecFor, documentStyle } from './documentStyle';
import { computeCanvasAspectRatio, cropRegionToPixels } from './layout';
import { V2PreviewRenderer } from './V2PreviewRenderer';
import { findWallpaper, preloadWallpaper } from './wallpapers';

export const THUMBNAIL_WIDTH = 1280;
export const THUMBNAIL_WAIT_MS = 10000;
export const THUMBNAIL_QUALITY = 0.9;
const LOG = '[thumbnailRenderer]';

// The core's file commands, replaceable so a failing disk can be simulated.
export interface ThumbnailFiles {
  readText(path: string): Promise<string>;
  write(path: string, bytes: Uint8Array): Promise<void>;
  rename(from: string, to: string): Promise<void>;
}

export const coreFiles: ThumbnailFiles = {
  readText: (path) => invoke('read_text_file', { path }),
  // The bytes travel beside the JSON, not as a list of numbers.
  write: async (path, bytes) => {
    await invoke('write_file', { path, contents: bytes });
  },
  rename: async (from, to) => {
    await invoke('rename_file', { from, to });
  },
};

export interface ThumbnailOptions {
  files?: ThumbnailFiles;
  waitMs?: number;
  assetUrl?: (path: string) => string;
}

export interface StyledThumbnailRequest {
  videoPath: string;
  thumbnailPath: string;
  projectData: unknown;
  recordingDir?: string;
}

function parentFolder(path: string): string {
  const i = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return i >= 0 ? path.slice(0, i) : '';
}

function waitFor(target: EventTarget, ok: string, bad: string, ms: number, timeoutText: string, errorText: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const done = (fn: () => void) => {
      clearTimeout(timer);
      target.removeEventListener(ok, onOk);
      target.removeEventListener(bad, onBad);
      fn();
    };
    const onOk = () => done(resolve);
    const onBad = () => done(() => reject(new Error(errorText)));
    const timer = setTimeout(() => done(() => reject(new Error(timeoutText))), ms);
    target.addEventListener(ok, onOk);
    target.addEventListener(bad, onBad);
  });
}

export function thumbnailSeekTime(duration: number): number {
  const tenth = duration * 0.1;
  return !Number.isFinite(tenth) || !(tenth > 0) ? 1 : Math.min(1, tenth);
}

// The seeked event can come before the frame is decoded; the element must be
// in the page for the frame callback to fire. A paused element whose frame was
// already presented may never call back, so a decoded frame after two
// animation frames and 50 ms is taken as well.
async function waitForDecodedFrame(video: HTMLVideoElement, ms: number): Promise<void> {
  Object.assign(video.style, { position: 'fixed', left: '-9999px', top: '-9999px', width: '1px', height: '1px', opacity: '0', pointerEvents: 'none' });
  document.body.appendChild(video);
  try {
    await new Promise<void>((resolve, reject) => {
      let settled = false;
      const timer = setTimeout(() => finish(() => reject(new Error('Video frame decode timeout'))), ms);
      const finish = (fn: () => void) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        fn();
      };
      if ('requestVideoFrameCallback' in video) video.requestVideoFrameCallback(() => finish(resolve));
      const poll = () =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() =>
            setTimeout(() => {
              if (video.readyState >= 2) finish(resolve);
              else if (!settled) poll();
            }, 50),
          ),
        );
      poll();
    });
  } finally {
    video.remove();
  }
}

function loadImage(url: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => resolve(img);
    img.onerror = () => resolve(null);
    img.src = url;
  });
}

function canvasJpeg(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => {
        if (!blob) return reject(new Error('Canvas toBlob returned null'));
        blob.arrayBuffer().then((b) => resolve(new Uint8Array(b)), reject);
      },
      'image/jpeg',
      THUMBNAIL_QUALITY,
    );
  });
}

async function renderThumbnail(req: StyledThumbnailRequest, options: ThumbnailOptions): Promise<void> {
  const files = options.files ?? coreFiles;
  const ms = options.waitMs ?? THUMBNAIL_WAIT_MS;
  const asset = options.assetUrl ?? convertFileSrc;
  const folder = req.recordingDir ?? parentFolder(req.videoPath);
  const style = documentStyle(req.projectData);
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'auto';
  video.playsInline = true;
  video.crossOrigin = 'anonymous';
  try {
    const metadata = waitFor(video, 'loadedmetadata', 'error', ms, 'Video metadata load timeout', 'Failed to load video metadata');
    video.src = asset(req.videoPath);
    await metadata;
    const W = video.videoWidth;
    const H = video.videoHeight;
    if (!W || !H) throw new Error('Video has zero dimensions');
    const seeked = waitFor(video, 'seeked', 'error', ms, 'Video seek timeout', 'Video error during seek');
    video.currentTime = thumbnailSeekTime(video.duration);
    await seeked;
    await waitForDecodedFrame(video, ms);

    const ratio = computeCanvasAspectRatio(style.canvasAspectRatio, style.cropRegion, W, H);
    const width = THUMBNAIL_WIDTH;
    const height = Math.round(THUMBNAIL_WIDTH / ratio);
    let customImage: HTMLImageElement | null = null;
    let wallpaperImage: HTMLImageElement | null = null;
    if (style.backgroundType === 'custom' && style.customWallpaperPath) {
      customImage = await loadImage(asset(`${folder}/${style.customWallpaperPath}`));
    } else if (style.backgroundType === 'wallpaper') {
      const entry = findWallpaper(style.selectedWallpaper);
      if (entry) wallpaperImage = await preloadWallpaper(entry.id, entry.src).catch(() => null);
    }
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const renderer = new V2PreviewRenderer(canvas, { motionBlur: false });
    let bytes: Uint8Array;
    try {
      renderer.render(video, {
        canvasWidth: width,
        canvasHeight: height,
        videoWidth: W,
        videoHeight: H,
        padding: style.padding,
        borderRadius: style.borderRadius,
        background: backgroundSpecFor(style, { wallpaperImage, customImage }),
        zoomRegions: [],
        currentTime: 0,
        zoomEaseIn: 0,
        zoomEaseOut: 0,
        motionBlur: { enabled: false, strength: 0, samples: 4, shutterAngle: 0 },
        showCursor: false,
        cursorSize: 0,
        cursorData: [],
        cursorBounds: { minX: 0, maxX: W, minY: 0, maxY: H },
        cropRegion: cropRegionToPixels(style.cropRegion, W, H),
        dpr: 1,
      });
      bytes = await canvasJpeg(canvas);
    } finally {
      renderer.dispose();
    }
    // A half-written file must never stand as the thumbnail: write beside it, then rename over.
    const temporary = `${req.thumbnailPath}.tmp`;
    await files.write(temporary, bytes);
    await files.rename(temporary, req.thumbnailPath);
  } finally {
    video.removeAttribute('src');
    video.load();
  }
}

export function renderStyledThumbnail(request: StyledThumbnailRequest, options?: ThumbnailOptions): Promise<void>;
export function renderStyledThumbnail(videoPath: string, thumbnailPath: string, projectData: unknown, recordingDir?: string, options?: ThumbnailOptions): Promise<void>;
export function renderStyledThumbnail(
  a: string | StyledThumbnailRequest,
  b?: string | ThumbnailOptions,
  c?: unknown,
  d?: string,
  e?: ThumbnailOptions,
): Promise<void> {
  if (typeof a === 'string') return renderThumbnail({ videoPath: a, thumbnailPath: b as string, projectData: c, recordingDir: d }, e ?? {});
  return renderThumbnail(a, (b as ThumbnailOptions | undefined) ?? {});
}

export async function generateStyledThumbnail(videoPath: string, options: ThumbnailOptions = {}): Promise<boolean> {
  const files = options.files ?? coreFiles;
  const folder = parentFolder(videoPath);
  let doc: unknown;
  try {
    doc = JSON.parse(await files.readText(`${folder}/v2-project.json`));
  } catch {
    return false;
  }
  try {
    await renderThumbnail({ videoPath, thumbnailPath: `${folder}/thumbnail.jpg`, projectData: doc, recordingDir: folder }, options);
    return true;
  } catch (error) {
    console.warn(`${LOG} Failed to generate styled thumbnail:`, error);
    return false;
  }
}
