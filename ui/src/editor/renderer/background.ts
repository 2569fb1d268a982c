// The scene's backdrop: gradient, colour, wallpaper or the user's image, with
// an optional blur computed once per look and size, and the frame's shadow.
//
//   GRADIENT_PRESETS, BackgroundSpec, BackgroundPainter, drawShadow
import { context2d, createCanvas, type DrawingCanvas } from './canvas';
import { blurCanvasInPlace } from './stackBlur';
import { roundedRect } from './shapes';
import { cachedWallpaper } from './wallpapers';

export interface GradientPreset {
  name: string;
  colors: string[];
  stops?: number[];
}

export const GRADIENT_PRESETS: readonly GradientPreset[] = Object.freeze([
  { name: 'Violet Purple', colors: ['#667eea', '#764ba2'] },
  { name: 'Cool Blues', colors: ['#2193b0', '#6dd5ed'] },
  { name: 'Sunset Orange', colors: ['#f093fb', '#f5576c'] },
  { name: 'Fresh Lime', colors: ['#11998e', '#38ef7d'] },
  { name: 'Dark Elegance', colors: ['#232526', '#414345'] },
  { name: 'Ocean Deep', colors: ['#0f2027', '#203a43', '#2c5364'], stops: [0, 0.5, 1] },
  { name: 'Warm Flame', colors: ['#ff9a9e', '#fecfef'] },
  { name: 'Night Sky', colors: ['#0c0c1e', '#1a1a3e', '#2d2d5a'], stops: [0, 0.5, 1] },
]);

export const EMPTY_BACKGROUND = '#1a1a1a';

export interface BackgroundSpec {
  type: string;
  blur?: number;
  shadow?: number;
  gradientIndex?: number;
  color?: string;
  wallpaperId?: string;
  wallpaperImage?: CanvasImageSource | null;
  customImage?: HTMLImageElement | null;
  // Stands in for the image URL in the cache key where the image was loaded
  // before the first frame (the export and the thumbnail).
  customImagePath?: string | null;
}

export interface BackgroundOptions {
  // The export and the thumbnail stretch their one pre-loaded image; the
  // preview covers the canvas with the wallpaper, cut at the sides.
  stretchImages?: boolean;
}

function clampGradientIndex(index: unknown): number {
  const n = typeof index === 'number' && Number.isFinite(index) ? Math.round(index) : 0;
  return Math.min(GRADIENT_PRESETS.length - 1, Math.max(0, n));
}

export function fillGradient(ctx: CanvasRenderingContext2D, index: unknown, width: number, height: number): void {
  const preset = GRADIENT_PRESETS[clampGradientIndex(index)]!;
  const g = ctx.createLinearGradient(0, 0, width, height);
  const n = preset.colors.length;
  preset.colors.forEach((c, i) => g.addColorStop(preset.stops?.[i] ?? (n > 1 ? i / (n - 1) : 0), c));
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, width, height);
}

function isLoaded(img: HTMLImageElement | null | undefined): img is HTMLImageElement {
  return !!img && img.complete && img.naturalWidth > 0;
}

function imageSize(img: CanvasImageSource): { w: number; h: number } {
  const any = img as { naturalWidth?: number; naturalHeight?: number; width?: number | SVGAnimatedLength; height?: number | SVGAnimatedLength };
  const w = any.naturalWidth || (typeof any.width === 'number' ? any.width : 0);
  const h = any.naturalHeight || (typeof any.height === 'number' ? any.height : 0);
  return { w, h };
}

function drawCover(ctx: CanvasRenderingContext2D, img: CanvasImageSource, width: number, height: number): void {
  const { w, h } = imageSize(img);
  if (!(w > 0) || !(h > 0)) {
    ctx.fillStyle = EMPTY_BACKGROUND;
    ctx.fillRect(0, 0, width, height);
    return;
  }
  const scale = Math.max(width / w, height / h);
  const dw = w * scale;
  const dh = h * scale;
  ctx.drawImage(img, Math.round((width - dw) / 2), Math.round((height - dh) / 2), Math.round(dw), Math.round(dh));
}

// Draws the content; answers whether it was complete (so a blurred copy may be kept).
function drawContent(ctx: CanvasRenderingContext2D, bg: BackgroundSpec, width: number, height: number, options: BackgroundOptions): boolean {
  switch (bg.type) {
    case 'gradient':
      fillGradient(ctx, bg.gradientIndex, width, height);
      return true;
    case 'color':
      ctx.fillStyle = bg.color || EMPTY_BACKGROUND;
      ctx.fillRect(0, 0, width, height);
      return true;
    case 'wallpaper': {
      const img = bg.wallpaperImage ?? cachedWallpaper(bg.wallpaperId);
      // A worker has no image elements; it gets its picture as a bitmap.
      if (!img || (typeof HTMLImageElement !== 'undefined' && img instanceof HTMLImageElement && !isLoaded(img))) {
        ctx.fillStyle = EMPTY_BACKGROUND;
        ctx.fillRect(0, 0, width, height);
        return false;
      }
      if (options.stretchImages) ctx.drawImage(img, 0, 0, width, height);
      else drawCover(ctx, img, width, height);
      return true;
    }
    case 'image':
      if (isLoaded(bg.customImage)) {
        ctx.drawImage(bg.customImage, 0, 0, width, height);
        return true;
      }
      fillGradient(ctx, 0, width, height);
      return false;
    default:
      return true;
  }
}

export function blurRadiusFor(blur: number): number {
  return Math.floor(0.3 * blur);
}

export function backgroundCacheKey(bg: BackgroundSpec, width: number, height: number): string {
  return JSON.stringify({
    type: bg.type,
    blur: bg.blur ?? 0,
    gradientIndex: bg.gradientIndex ?? 0,
    color: bg.color,
    wallpaperId: bg.wallpaperId,
    customImageSrc: bg.customImagePath ?? bg.customImage?.src ?? null,
    width,
    height,
  });
}

// The blurred background is costly (a CPU pass over every pixel); it is kept
// while the look and the size stay the same.
export class BackgroundPainter {
  private cache: DrawingCanvas | null = null;
  private cacheKey: string | null = null;
  blurPasses = 0;

  // Answers whether the content was complete (its images there), so that a
  // picture of it may be kept.
  draw(ctx: CanvasRenderingContext2D, bg: BackgroundSpec, width: number, height: number, options: BackgroundOptions = {}): boolean {
    const blur = typeof bg.blur === 'number' && bg.blur > 0 ? bg.blur : 0;
    if (blur <= 0) {
      this.cacheKey = null;
      return drawContent(ctx, bg, width, height, options);
    }
    const w = Math.max(1, Math.round(width));
    const h = Math.max(1, Math.round(height));
    const key = backgroundCacheKey(bg, w, h);
    if (!this.cache || this.cacheKey !== key || this.cache.width !== w || this.cache.height !== h) {
      this.cache ??= createCanvas();
      this.cache.width = w;
      this.cache.height = h;
      let cctx: CanvasRenderingContext2D;
      try {
        cctx = context2d(this.cache, true);
      } catch {
        return false;
      }
      const complete = drawContent(cctx, bg, w, h, options);
      blurCanvasInPlace(this.cache, blurRadiusFor(blur));
      this.blurPasses++;
      this.cacheKey = complete ? key : null;
    }
    ctx.drawImage(this.cache, 0, 0, width, height);
    return this.cacheKey === key;
  }
}

export function drawShadow(
  ctx: CanvasRenderingContext2D,
  strength: number | undefined,
  rect: { x: number; y: number; width: number; height: number },
  radius: number,
): void {
  const s = typeof strength === 'number' && Number.isFinite(strength) ? strength : 50;
  if (s <= 0) return;
  const a = Math.min(100, Math.max(0, s)) / 100;
  const k = rect.height / 300;
  ctx.save();
  ctx.shadowColor = `rgba(0, 0, 0, ${a})`;
  ctx.shadowBlur = a * 40 * k;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = a * 40 * k;
  ctx.fillStyle = 'rgba(0, 0, 0, 1)';
  ctx.beginPath();
  roundedRect(ctx, rect.x, rect.y, rect.width, rect.height, radius);
  ctx.fill();
  ctx.restore();
}
