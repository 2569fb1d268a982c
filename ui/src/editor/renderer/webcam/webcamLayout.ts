// Where the webcam sits: the overlay segments built from the video segments'
// webcam settings, the box of each layout, its render state and the shrink of
// corner pictures while the screen is zoomed.
//
//   WebcamOverlaySegment, WebcamRenderState, webcamSegmentsFromVideoSegments
//   webcamRect, webcamStateFromRect, webcamZoomBoost, shrinkPipForZoom
import { isJsonObject, type JsonObject } from '../../../shell/json';
import type { VideoSegment } from '../../timeline/types';
import type { ZoomRegionInput } from '../../zoom/zoomCurve';

export const WEBCAM_LAYOUT_DEFAULTS = Object.freeze({
  PIP_MARGIN: 20,
  DEFAULT_PIP_POSITION: { x: 85, y: 85 },
  DEFAULT_PIP_SIZE: 25,
  DEFAULT_SPLIT_RATIO: 30,
});

export const WEBCAM_STYLE_FALLBACK = Object.freeze({
  borderRadius: 50,
  borderWidth: 0,
  borderColor: '#ffffff',
  shadow: Object.freeze({ enabled: true, blur: 20, opacity: 0.5, offsetX: 0, offsetY: 10 }),
  opacity: 1,
});

export interface WebcamOverlaySegment {
  id: string;
  startTime: number;
  endTime: number;
  visible: boolean;
  layout: string;
  pipConfig?: { position: { x: number; y: number }; size: number; shape?: string; cornerRadius?: number };
  splitConfig?: { webcamSide: 'left' | 'right'; ratio: number };
  style: {
    border: { enabled: boolean; width: number; color: string };
    shadow: { enabled: boolean; blur: number; color: string; offsetX: number; offsetY: number };
    opacity: number;
  };
  autoResizeWithZoom?: boolean;
}

export interface WebcamRenderState {
  x: number;
  y: number;
  width: number;
  height: number;
  opacity: number;
  borderRadius: number;
  scale: number;
  rotation: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function emptyWebcamState(): WebcamRenderState {
  return { x: 0, y: 0, width: 0, height: 0, opacity: 0, borderRadius: 0, scale: 1, rotation: 0 };
}

const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const str = (v: unknown, fallback: string) => (typeof v === 'string' && v !== '' ? v : fallback);

function normalisedShadow(raw: unknown) {
  const f = WEBCAM_STYLE_FALLBACK.shadow;
  if (raw === false) return { ...f, enabled: false };
  if (!raw || typeof raw !== 'object') return { ...f };
  const s = raw as JsonObject;
  return {
    enabled: typeof s.enabled === 'boolean' ? s.enabled : f.enabled,
    blur: num(s.blur, f.blur),
    opacity: num(s.opacity, f.opacity),
    offsetX: num(s.offsetX, f.offsetX),
    offsetY: num(s.offsetY, f.offsetY),
  };
}

function pipPlacement(layout: string, s: number, q: number): { x: number; y: number; size: number; split?: WebcamOverlaySegment['splitConfig'] } {
  switch (layout) {
    case 'pip-top-left': return { x: 5, y: 5, size: s };
    case 'pip-top-right': return { x: 95 - s, y: 5, size: s };
    case 'pip-bottom-left': return { x: 5, y: 95 - s, size: s };
    case 'pip-bottom-right': return { x: 95 - s, y: 95 - s, size: s };
    case 'split-left': return { x: 0, y: 0, size: q, split: { webcamSide: 'left', ratio: q } };
    case 'split-right': return { x: 100 - q, y: 0, size: q, split: { webcamSide: 'right', ratio: q } };
    case 'full': return { x: 0, y: 0, size: 100 };
    default: return { x: 85, y: 85, size: 25 };
  }
}

export function webcamSegmentsFromVideoSegments(segments: readonly VideoSegment[] | null | undefined): WebcamOverlaySegment[] {
  if (!Array.isArray(segments)) return [];
  const out: WebcamOverlaySegment[] = [];
  for (const seg of segments) {
    const w = (seg as { webcam?: JsonObject }).webcam;
    if (!w || w.enabled !== true || w.layout === 'hidden') continue;
    const layout = str(w.layout, 'pip-bottom-right');
    const rawSize = num(w.size, 0.25);
    const size = rawSize > 1 ? rawSize / 100 : rawSize;
    const style: JsonObject = isJsonObject(w.style) ? w.style : {};
    const f = WEBCAM_STYLE_FALLBACK;
    const borderWidth = num(style.borderWidth, f.borderWidth);
    const shadow = normalisedShadow(style.shadow);
    const place = pipPlacement(layout, size * 100, num(w.splitRatio, 0.3) * 100);
    out.push({
      id: seg.id,
      startTime: seg.startTime,
      endTime: seg.endTime,
      visible: true,
      layout,
      pipConfig: { position: { x: place.x, y: place.y }, size: place.size, shape: 'squircle', cornerRadius: num(style.borderRadius, f.borderRadius) },
      ...(place.split ? { splitConfig: place.split } : {}),
      style: {
        border: { enabled: borderWidth > 0, width: borderWidth, color: str(style.borderColor, f.borderColor) },
        shadow: { enabled: shadow.enabled, blur: shadow.blur, color: `rgba(0, 0, 0, ${shadow.opacity})`, offsetX: shadow.offsetX, offsetY: shadow.offsetY },
        opacity: num(style.opacity, f.opacity),
      },
      autoResizeWithZoom: typeof w.autoResizeWithZoom === 'boolean' ? w.autoResizeWithZoom : undefined,
    });
  }
  return out;
}

// The margin is in drawing units of the frame: CSS pixels in the preview,
// output pixels (scaled by the caller) in an export.
export function webcamRect(seg: WebcamOverlaySegment | null | undefined, ax: number, ay: number, aw: number, ah: number, margin: number = WEBCAM_LAYOUT_DEFAULTS.PIP_MARGIN): Box | null {
  if (!seg || !seg.visible || seg.layout === 'hidden') return null;
  const layout = seg.layout ?? '';
  if (layout.startsWith('pip-')) {
    const raw = seg.pipConfig?.size ?? WEBCAM_LAYOUT_DEFAULTS.DEFAULT_PIP_SIZE;
    const p = raw < 1 ? raw * 100 : raw;
    const pos = seg.pipConfig?.position ?? WEBCAM_LAYOUT_DEFAULTS.DEFAULT_PIP_POSITION;
    const side = (Math.min(aw, ah) * p) / 100;
    const m = margin;
    const right = ax + aw - side - m;
    const bottom = ay + ah - side - m;
    switch (layout) {
      case 'pip-bottom-left': return { x: ax + m, y: bottom, width: side, height: side };
      case 'pip-top-right': return { x: right, y: ay + m, width: side, height: side };
      case 'pip-top-left': return { x: ax + m, y: ay + m, width: side, height: side };
      case 'pip-custom': return { x: ax + ((aw - side) * pos.x) / 100, y: ay + ((ah - side) * pos.y) / 100, width: side, height: side };
      default: return { x: right, y: bottom, width: side, height: side };
    }
  }
  if (layout === 'split-left' || layout === 'split-right') {
    const ratio = seg.splitConfig?.ratio || WEBCAM_LAYOUT_DEFAULTS.DEFAULT_SPLIT_RATIO;
    const width = (aw * ratio) / 100;
    return { x: layout === 'split-left' ? ax : ax + aw - width, y: ay, width, height: ah };
  }
  if (layout === 'full') return { x: ax, y: ay, width: aw, height: ah };
  return null;
}

export function shapeRadius(seg: WebcamOverlaySegment, w: number, h: number): number {
  const shape = seg.pipConfig?.shape ?? 'circle';
  const m = Math.min(w, h);
  if (shape === 'circle') return m / 2;
  if (shape === 'squircle') return m * 0.3;
  if (shape === 'rounded') return (m * (seg.pipConfig?.cornerRadius ?? 15)) / 100;
  return 0;
}

export function webcamStateFromRect(box: Box | null, seg: WebcamOverlaySegment): WebcamRenderState | null {
  if (!box) return null;
  return { ...box, opacity: seg.visible ? 1 : 0, borderRadius: shapeRadius(seg, box.width, box.height), scale: 1, rotation: 0 };
}

export function webcamZoomBoost(scale: number, time: number, regions: readonly ZoomRegionInput[] | null | undefined): number {
  if (!(scale > 1.001) || !regions) return 0;
  const region = regions.find(
    (r) => r.start_time - (r.ease_in ?? 0) <= time && time <= r.end_time + (r.ease_out ?? 0) && r.zoom_level > 1,
  );
  if (!region) return 0;
  return Math.min(1, Math.max(0, (scale - 1) / (region.zoom_level - 1)));
}

// The corner facing the frame's corner stays put, so a shrinking picture
// never drifts towards the middle of the screen.
export function shrinkPipForZoom<T extends Box>(box: T, boost: number, layout: string): T {
  const f = 1 - 0.2 * boost;
  const width = box.width * f;
  const height = box.height * f;
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  let x: number;
  let y: number;
  switch (layout) {
    case 'pip-bottom-right': x = right - width; y = bottom - height; break;
    case 'pip-bottom-left': x = box.x; y = bottom - height; break;
    case 'pip-top-right': x = right - width; y = box.y; break;
    case 'pip-top-left': x = box.x; y = box.y; break;
    default: x = box.x + (box.width - width) / 2; y = box.y + (box.height - height) / 2;
  }
  return { ...box, x, y, width, height };
}
