// The style keys of a stored editor document, made safe to draw: an absent or
// ill-typed key takes the new-project value (a blank preview on every frame
// would be the alternative), the gradient index stays within the presets, and
// a custom background path may only name a file under "backgrounds/".
//
//   DocumentStyle, documentStyle, safeCustomWallpaperPath, backgroundSpecFor
import { isJsonObject, type JsonObject } from '../../shell/json';
import { createDefaultProject, type CropRegion } from '../state/project';
import { GRADIENT_PRESETS, type BackgroundSpec } from './background';

export interface DocumentStyle {
  padding: number;
  borderRadius: number;
  backgroundType: string;
  solidColor: string;
  selectedGradient: number;
  selectedWallpaper: string;
  customWallpaperPath: string | null;
  backgroundBlur: number;
  backgroundShadow: number;
  cropRegion: CropRegion;
  canvasAspectRatio: string;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function safeCustomWallpaperPath(path: unknown): string | null {
  if (typeof path !== 'string' || path === '') return null;
  const parts = path.split(/[\\/]/);
  if (parts[0] !== 'backgrounds' || parts.length < 2 || path.startsWith('/')) return null;
  if (parts.some((p) => p === '..' || p === '') || /^[a-zA-Z]:/.test(path) || path.includes('\0')) return null;
  return parts.join('/');
}

function cropOf(raw: unknown, fallback: CropRegion): CropRegion {
  if (!raw || typeof raw !== 'object') return fallback;
  const c = raw as JsonObject;
  const frac = (v: unknown, d: number) => (finite(v) ? Math.min(1, Math.max(0, v)) : d);
  return {
    enabled: c.enabled === true,
    x: frac(c.x, 0),
    y: frac(c.y, 0),
    width: frac(c.width, 1) || 1,
    height: frac(c.height, 1) || 1,
  };
}

export function documentStyle(doc: unknown): DocumentStyle {
  const d: JsonObject = isJsonObject(doc) ? doc : {};
  const def = createDefaultProject('macos-006');
  const num = (key: keyof DocumentStyle, fallback: number) => (finite(d[key]) ? (d[key] as number) : fallback);
  const text = (key: keyof DocumentStyle, fallback: string) => (typeof d[key] === 'string' && d[key] !== '' ? (d[key] as string) : fallback);
  const gradient = Math.round(num('selectedGradient', def.selectedGradient));
  return {
    padding: Math.max(0, num('padding', def.padding)),
    borderRadius: Math.max(0, num('borderRadius', def.borderRadius)),
    backgroundType: text('backgroundType', def.backgroundType),
    solidColor: text('solidColor', def.solidColor),
    selectedGradient: Math.min(GRADIENT_PRESETS.length - 1, Math.max(0, gradient)),
    selectedWallpaper: text('selectedWallpaper', def.selectedWallpaper),
    customWallpaperPath: safeCustomWallpaperPath(d.customWallpaperPath),
    backgroundBlur: Math.min(100, Math.max(0, num('backgroundBlur', 0))),
    backgroundShadow: Math.min(100, Math.max(0, num('backgroundShadow', def.backgroundShadow))),
    cropRegion: cropOf(d.cropRegion, def.cropRegion),
    canvasAspectRatio: text('canvasAspectRatio', 'auto'),
  };
}

// The document's "custom" background is the renderer's "image"; without a
// usable path it is drawn as the gradient.
export function backgroundSpecFor(
  style: DocumentStyle,
  images: { wallpaperImage?: CanvasImageSource | null; customImage?: HTMLImageElement | null } = {},
): BackgroundSpec {
  const custom = style.backgroundType === 'custom';
  const type = custom ? (style.customWallpaperPath ? 'image' : 'gradient') : style.backgroundType;
  return {
    type,
    gradientIndex: style.selectedGradient,
    color: style.solidColor,
    ...(type === 'image' ? { customImagePath: style.customWallpaperPath } : { wallpaperId: style.selectedWallpaper }),
    wallpaperImage: images.wallpaperImage ?? null,
    customImage: images.customImage ?? null,
    blur: style.backgroundBlur,
    shadow: style.backgroundShadow,
  };
}
