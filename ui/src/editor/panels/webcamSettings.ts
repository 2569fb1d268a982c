// The webcam panel's values: the layouts in button order, which controls a
// layout shows, the record shown for a segment without one, and the shadow
// slider's mapping between one intensity and the shadow record.
//
//   WEBCAM_LAYOUTS, isPipLayout, isSplitLayout, panelWebcam, readWebcamShadow
//   webcamShadowFromIntensity, shadowIntensityOf, mergeWebcam
import { defaultSegmentWebcam, type SegmentWebcam, type VideoSegment, type WebcamShadow } from '../timeline/types';

export const WEBCAM_LAYOUTS = [
  'pip-top-left', 'pip-top-right', 'pip-bottom-left', 'pip-bottom-right', 'split-left', 'split-right', 'full', 'hidden',
] as const;

export const isPipLayout = (layout: string) => layout.startsWith('pip-');
export const isSplitLayout = (layout: string) => layout === 'split-left' || layout === 'split-right';

const DEFAULT_SHADOW: Readonly<WebcamShadow> = Object.freeze({ enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 });

// Older documents hold a plain flag (or nothing) in place of the record.
export function readWebcamShadow(raw: unknown): WebcamShadow {
  if (raw && typeof raw === 'object') {
    const s = raw as Partial<WebcamShadow>;
    const num = (v: unknown, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);
    return {
      enabled: s.enabled !== false,
      blur: num(s.blur, DEFAULT_SHADOW.blur),
      offsetX: num(s.offsetX, DEFAULT_SHADOW.offsetX),
      offsetY: num(s.offsetY, DEFAULT_SHADOW.offsetY),
      opacity: num(s.opacity, DEFAULT_SHADOW.opacity),
    };
  }
  // A plain false was a switched-off shadow.
  return { ...DEFAULT_SHADOW, enabled: raw !== false };
}

export function webcamShadowFromIntensity(intensity: number): WebcamShadow {
  const i = Math.min(1, Math.max(0, Number.isFinite(intensity) ? intensity : 0));
  if (i === 0) return { enabled: false, blur: 0, offsetX: 0, offsetY: 0, opacity: 0 };
  return { enabled: true, blur: Math.round(i * 40), offsetX: 0, offsetY: Math.round(i * 20), opacity: Math.min(1, i) };
}

export function shadowIntensityOf(raw: unknown): number {
  const s = readWebcamShadow(raw);
  return s.enabled ? s.opacity : 0;
}

// What the controls show for a segment: its record, or the defaults.
export function panelWebcam(segment: VideoSegment | undefined): SegmentWebcam {
  const base = defaultSegmentWebcam();
  const w = segment?.webcam as Partial<SegmentWebcam> | undefined;
  if (!w) return base;
  return {
    ...base,
    ...w,
    splitRatio: typeof w.splitRatio === 'number' ? w.splitRatio : 0.3,
    autoResizeWithZoom: w.autoResizeWithZoom !== false,
    style: { ...base.style, ...(w.style ?? {}) },
  };
}

export interface WebcamChange {
  webcam?: Partial<Omit<SegmentWebcam, 'style'>>;
  style?: Partial<Omit<SegmentWebcam['style'], 'shadow'>>;
  shadow?: Partial<WebcamShadow>;
}

// Merges a change into the webcam record of each selected segment; a missing
// record starts from the defaults so the merged one is complete.
export function mergeWebcam(list: readonly VideoSegment[], ids: readonly string[], change: WebcamChange): VideoSegment[] {
  const chosen = new Set(ids);
  return list.map((s) => {
    if (!chosen.has(s.id)) return s;
    const current = (s.webcam ?? defaultSegmentWebcam()) as SegmentWebcam;
    const style = current.style ?? defaultSegmentWebcam().style;
    const shadow = change.shadow ? { ...readWebcamShadow(style.shadow), ...change.shadow } : style.shadow;
    return {
      ...s,
      webcam: { ...current, ...change.webcam, style: { ...style, ...change.style, shadow } },
    };
  });
}
