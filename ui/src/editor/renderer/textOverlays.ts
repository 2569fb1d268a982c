// Text drawn over the finished frame (after zoom and webcam, so never zoomed):
// nine anchored positions with a margin of 8 %, wrapping to the frame width by
// code points, an optional rounded box and in and out transitions.
//
//   TextLaneInput, textLanesFromTextSegments, calculateTextPosition
//   calculateTextTransitionProgress, wrapTextLines, isCjkCharacter, drawTextOverlays
import type { TextStyle, TimelineTextSegment } from '../timeline/types';
import { roundedRect } from './shapes';

export const TEXT_MARGIN = 0.08;
export const TEXT_LINE_HEIGHT = 1.2;
export const TEXT_TRANSITION_SECONDS = 0.3;
export const TEXT_SLIDE_DISTANCE = 20;
export const DEFAULT_TEXT_FONT_FAMILY = "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif";

export type TextLaneStyle = Pick<TextStyle, 'fontSize' | 'fontWeight' | 'fontFamily' | 'color' | 'backgroundColor' | 'padding' | 'borderRadius'>;

export interface TextLaneInput {
  id: string;
  name: string;
  position: string;
  style: TextLaneStyle;
  transitionIn: string;
  transitionOut: string;
  // Seconds; the text panel sets it from 0.1 to 1.
  transitionDuration?: number;
  segments: { id: string; startTime: number; endTime: number; content: string }[];
}

function familyText(f: unknown): string | undefined {
  if (typeof f === 'string') return f || undefined;
  if (f && typeof f === 'object' && typeof (f as { family?: unknown }).family === 'string') return (f as { family: string }).family;
  return undefined;
}

export function textLanesFromTextSegments(segments: readonly TimelineTextSegment[] | null | undefined): TextLaneInput[] {
  if (!Array.isArray(segments)) return [];
  return segments
    .filter((s) => s && s.enabled !== false && typeof s.content === 'string' && s.content.trim() !== '')
    .map((s) => {
      const st = s.style ?? {};
      return {
        id: s.id,
        name: 'V2Text',
        position: s.position ?? 'center',
        style: {
          fontSize: st.fontSize,
          fontWeight: st.fontWeight,
          fontFamily: familyText(st.fontFamily),
          color: st.color,
          backgroundColor: st.backgroundColor,
          padding: st.padding,
          borderRadius: st.borderRadius,
        },
        transitionIn: s.transition?.in ?? 'none',
        transitionOut: s.transition?.out ?? 'none',
        transitionDuration: s.transition?.duration,
        segments: [{ id: s.id, startTime: s.startTime, endTime: s.endTime, content: s.content }],
      };
    });
}

export interface TextAnchor {
  x: number;
  y: number;
  textAlign: CanvasTextAlign;
  textBaseline: 'top' | 'middle' | 'bottom';
}

export function calculateTextPosition(position: string, width: number, height: number): TextAnchor {
  const mx = TEXT_MARGIN * width;
  const my = TEXT_MARGIN * height;
  const p = position ?? '';
  const [x, textAlign]: [number, CanvasTextAlign] = p.includes('left') ? [mx, 'left'] : p.includes('right') ? [width - mx, 'right'] : [width / 2, 'center'];
  const [y, textBaseline]: [number, TextAnchor['textBaseline']] = p.startsWith('top') ? [my, 'top'] : p.startsWith('bottom') ? [height - my, 'bottom'] : [height / 2, 'middle'];
  return { x, y, textAlign, textBaseline };
}

export interface TextTransitionValues {
  opacity: number;
  offsetY: number;
  scale: number;
}

function transitionValues(type: string, w: number, entering: boolean): TextTransitionValues {
  const sign = entering ? 1 : -1;
  switch (type) {
    case 'fade':
      return { opacity: w, offsetY: 0, scale: 1 };
    case 'slide-up':
      return { opacity: w, offsetY: (1 - w) * TEXT_SLIDE_DISTANCE * sign, scale: 1 };
    case 'slide-down':
      return { opacity: w, offsetY: (1 - w) * -TEXT_SLIDE_DISTANCE * sign, scale: 1 };
    case 'scale':
      return { opacity: w, offsetY: 0, scale: 0.8 + 0.2 * w };
    default:
      return { opacity: 1, offsetY: 0, scale: 1 };
  }
}

export function calculateTextTransitionProgress(
  time: number,
  start: number,
  end: number,
  inType: string,
  outType: string,
  length = TEXT_TRANSITION_SECONDS,
): TextTransitionValues {
  const d = length > 0 ? length : TEXT_TRANSITION_SECONDS;
  const ease = (p: number) => 1 - (1 - Math.min(1, Math.max(0, p))) ** 3;
  if (inType && inType !== 'none' && time < start + d) return transitionValues(inType, ease((time - start) / d), true);
  if (outType && outType !== 'none' && time > end - d) return transitionValues(outType, ease((end - time) / d), false);
  return { opacity: 1, offsetY: 0, scale: 1 };
}

const CJK_RANGES: readonly [number, number][] = [
  [0x4e00, 0x9fff], [0x3400, 0x4dbf], [0x20000, 0x2a6df], [0x3040, 0x309f],
  [0x30a0, 0x30ff], [0xac00, 0xd7af], [0x1100, 0x11ff], [0xff00, 0xffef],
];

export function isCjkCharacter(ch: string): boolean {
  const cp = ch.codePointAt(0);
  return cp !== undefined && CJK_RANGES.some(([a, b]) => cp >= a && cp <= b);
}

export function wrapTextLines(ctx: { measureText(t: string): { width: number } }, line: string, width: number): string[] {
  if (line === '') return [''];
  if (width <= 0 || ctx.measureText(line).width <= width) return [line];
  const pieces: string[] = [];
  let piece = '';
  for (const ch of line) {
    if (piece !== '' && ctx.measureText(piece + ch).width > width) {
      if (ch === ' ' || isCjkCharacter(ch)) {
        pieces.push(piece);
        piece = ch === ' ' ? '' : ch;
        continue;
      }
      const space = piece.lastIndexOf(' ');
      if (space > 0) {
        pieces.push(piece.slice(0, space));
        piece = piece.slice(space + 1) + ch;
      } else {
        pieces.push(piece);
        piece = ch;
      }
      continue;
    }
    piece += ch;
  }
  if (piece !== '') pieces.push(piece);
  return pieces;
}

export function drawTextOverlays(
  ctx: CanvasRenderingContext2D,
  lanes: readonly TextLaneInput[] | null | undefined,
  time: number,
  width: number,
  height: number,
  referenceHeight: number,
): void {
  if (!lanes?.length) return;
  const k = referenceHeight > 0 ? height / referenceHeight : 1;
  for (const lane of lanes) {
    for (const seg of lane.segments ?? []) {
      if (!(seg.startTime <= time && time <= seg.endTime) || typeof seg.content !== 'string' || seg.content.trim() === '') continue;
      drawTextBlock(ctx, lane, seg, time, width, height, k);
    }
  }
}

function drawTextBlock(
  ctx: CanvasRenderingContext2D,
  lane: TextLaneInput,
  seg: TextLaneInput['segments'][number],
  time: number,
  width: number,
  height: number,
  k: number,
): void {
  const st = lane.style ?? {};
  const lines = seg.content.replace(/\r\n/g, '\n').split('\n');
  const anchor = calculateTextPosition(lane.position, width, height);
  const tr = calculateTextTransitionProgress(time, seg.startTime, seg.endTime, lane.transitionIn, lane.transitionOut, lane.transitionDuration);
  ctx.save();
  ctx.globalAlpha = tr.opacity;
  const o = tr.offsetY * k;
  if (tr.scale !== 1) {
    ctx.translate(anchor.x, anchor.y + o);
    ctx.scale(tr.scale, tr.scale);
    ctx.translate(-anchor.x, -(anchor.y + o));
  }
  const size = Math.round((st.fontSize ?? 48) * k);
  ctx.font = `${st.fontWeight ?? 'normal'} ${size}px ${st.fontFamily || DEFAULT_TEXT_FONT_FAMILY}`;
  ctx.textAlign = anchor.textAlign;
  ctx.textBaseline = 'top';
  const wrapped = lines.flatMap((l) => wrapTextLines(ctx, l, width * (1 - 2 * TEXT_MARGIN)));
  const h = size * TEXT_LINE_HEIGHT;
  const H = h * wrapped.length;
  const W = Math.max(0, ...wrapped.map((l) => ctx.measureText(l).width));
  const p = Math.round((st.padding ?? 8) * k);
  const r = Math.round((st.borderRadius ?? 4) * k);
  const top = anchor.textBaseline === 'top' ? anchor.y + o : anchor.textBaseline === 'bottom' ? anchor.y + o - H : anchor.y + o - H / 2;
  const left = anchor.textAlign === 'left' ? anchor.x - p : anchor.textAlign === 'right' ? anchor.x - W - p : anchor.x - W / 2 - p;
  if (st.backgroundColor) {
    ctx.fillStyle = st.backgroundColor;
    ctx.beginPath();
    roundedRect(ctx, left, top - p, W + 2 * p, H + 2 * p, r);
    ctx.fill();
  }
  ctx.fillStyle = st.color ?? '#ffffff';
  wrapped.forEach((l, i) => ctx.fillText(l, anchor.x, top + i * h));
  ctx.restore();
}
