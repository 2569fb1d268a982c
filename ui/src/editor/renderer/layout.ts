// Where the frame sits on the canvas: the canvas' aspect ratio, the crop in
// video pixels, the fitted video rectangle and the zoom's viewport. Shared by
// the preview, the styled thumbnail and the export so that all three agree.
//
//   ASPECT_RATIOS, resolveAspectRatio, contentAspectRatio, computeCanvasAspectRatio
//   cropRegionToPixels, frameScaleFactor, fitContent, zoomViewport
import type { CropRegion } from '../state/project';

export interface PixelRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const ASPECT_RATIOS: Readonly<Record<string, number>> = Object.freeze({
  '16:9': 16 / 9,
  '9:16': 9 / 16,
  '4:3': 4 / 3,
  '3:4': 3 / 4,
  '1:1': 1,
  '4:5': 4 / 5,
  '5:4': 5 / 4,
});

function isFullCrop(crop: Partial<CropRegion>): boolean {
  return (crop.x ?? 0) === 0 && (crop.y ?? 0) === 0 && (crop.width ?? 1) >= 0.99 && (crop.height ?? 1) >= 0.99;
}

function activeCrop(crop: Partial<CropRegion> | null | undefined): Partial<CropRegion> | null {
  if (!crop || crop.enabled !== true || isFullCrop(crop)) return null;
  return crop;
}

export function cropRegionToPixels(
  crop: Partial<CropRegion> | null | undefined,
  videoWidth: number,
  videoHeight: number,
): PixelRect | null {
  const c = activeCrop(crop);
  if (!c) return null;
  return {
    x: Math.round((c.x ?? 0) * videoWidth),
    y: Math.round((c.y ?? 0) * videoHeight),
    width: Math.round((c.width ?? 1) * videoWidth),
    height: Math.round((c.height ?? 1) * videoHeight),
  };
}

export function contentAspectRatio(crop: Partial<CropRegion> | null | undefined, videoWidth: number, videoHeight: number): number {
  if (!(videoWidth > 0) || !(videoHeight > 0)) return 16 / 9;
  const c = activeCrop(crop);
  if (!c) return videoWidth / videoHeight;
  const ratio = ((c.width ?? 1) * videoWidth) / ((c.height ?? 1) * videoHeight);
  return ratio > 0 && Number.isFinite(ratio) ? ratio : videoWidth / videoHeight;
}

export function resolveAspectRatio(
  key: string | null | undefined,
  crop: Partial<CropRegion> | null | undefined,
  videoWidth: number,
  videoHeight: number,
): number {
  if (key && Object.prototype.hasOwnProperty.call(ASPECT_RATIOS, key)) return ASPECT_RATIOS[key]!;
  return contentAspectRatio(crop, videoWidth, videoHeight);
}

// The name the thumbnail and export callers know it by.
export const computeCanvasAspectRatio = resolveAspectRatio;

// Decoders may pad a frame by a pixel or two; only a real difference in size
// (a capture stored at another scale) moves the crop.
export function frameScaleFactor(decoded: number, metadata: number): number {
  if (!(decoded > 0) || !(metadata > 0) || Math.abs(decoded - metadata) <= 2) return 1;
  return decoded / metadata;
}

export function fitContent(
  canvasWidth: number,
  canvasHeight: number,
  paddingPercent: number,
  contentWidth: number,
  contentHeight: number,
): PixelRect {
  const pad = (Math.min(canvasWidth, canvasHeight) * paddingPercent) / 100;
  const aw = Math.max(0, canvasWidth - 2 * pad);
  const ah = Math.max(0, canvasHeight - 2 * pad);
  let width = aw;
  let height = ah;
  if (contentWidth > 0 && contentHeight > 0 && aw > 0 && ah > 0) {
    const content = contentWidth / contentHeight;
    if (content > aw / ah) height = aw / content;
    else width = ah * content;
  }
  return { x: (canvasWidth - width) / 2, y: (canvasHeight - height) / 2, width, height };
}

// The part of the scene the zoomed camera sees, in drawing units, kept inside
// the canvas so that the edges never show what lies beyond the background.
export function zoomViewport(
  zoom: { scale: number; targetX: number; targetY: number },
  video: PixelRect,
  canvasWidth: number,
  canvasHeight: number,
  videoWidth: number,
  videoHeight: number,
  crop: PixelRect | null,
): PixelRect | null {
  if (!(zoom.scale > 1)) return null;
  const clamp01 = (v: number) => Math.min(1, Math.max(0, v));
  const fx = crop ? clamp01((zoom.targetX - crop.x) / crop.width) : zoom.targetX / videoWidth;
  const fy = crop ? clamp01((zoom.targetY - crop.y) / crop.height) : zoom.targetY / videoHeight;
  const px = video.x + fx * video.width;
  const py = video.y + fy * video.height;
  const width = canvasWidth / zoom.scale;
  const height = canvasHeight / zoom.scale;
  const x = Math.min(Math.max(px - width / 2, 0), canvasWidth - width);
  const y = Math.min(Math.max(py - height / 2, 0), canvasHeight - height);
  return { x, y, width, height };
}

// The part of a source → destination draw that falls inside `visible`, both
// rectangles cut alike; null when nothing of it shows.
export function visiblePart(
  src: { x: number; y: number; w: number; h: number },
  dest: PixelRect,
  visible: PixelRect,
): { src: { x: number; y: number; w: number; h: number }; dest: PixelRect } | null {
  const x0 = Math.max(dest.x, visible.x);
  const y0 = Math.max(dest.y, visible.y);
  const x1 = Math.min(dest.x + dest.width, visible.x + visible.width);
  const y1 = Math.min(dest.y + dest.height, visible.y + visible.height);
  if (!(x1 > x0) || !(y1 > y0) || !(dest.width > 0) || !(dest.height > 0)) return null;
  const kx = src.w / dest.width;
  const ky = src.h / dest.height;
  return {
    src: { x: src.x + (x0 - dest.x) * kx, y: src.y + (y0 - dest.y) * ky, w: (x1 - x0) * kx, h: (y1 - y0) * ky },
    dest: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 },
  };
}
