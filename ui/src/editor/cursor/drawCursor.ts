// Drawing a cursor on a 2D canvas: choose the drawing from the cursor settings
// and the sample's type, put its hotspot on the point, scale it so that 24
// shape units are the cursor size, and draw the click effect around the
// hotspot in the same units (it grows with the cursor and shrinks with a click).
//
//   CursorSettings, chooseCursorShape, drawCursorShape, drawClickEffect, drawCursor
import { clickEffectStyle } from './clickEffects';
import { cursorShapeForType, cursorThemeById, type CursorShapeSet } from './shapes';

export type CursorMode = 'fixed' | 'dynamic' | 'custom';

export interface CursorSettings {
  cursorMode: CursorMode | string;
  cursorPresetId: string;
  dynamicBasePresetId: string;
  cursorTypeMappings: Partial<Record<string, string>>;
}

export function chooseCursorShape(settings: CursorSettings, cursorType?: string | null): CursorShapeSet {
  const themeId = settings.cursorMode === 'fixed' ? settings.cursorPresetId : 'system';
  const mappings =
    settings.cursorMode === 'custom'
      ? settings.cursorTypeMappings
      : settings.cursorMode === 'dynamic'
        ? { arrow: settings.dynamicBasePresetId }
        : undefined;
  if (themeId === 'system' && cursorType) return cursorShapeForType(cursorType, mappings);
  return cursorThemeById(themeId || 'default');
}

export function drawCursorShape(ctx: CanvasRenderingContext2D, set: CursorShapeSet, pressed = false): void {
  if (set.transform) ctx.translate(set.transform.x, set.transform.y);
  for (const el of set.shapes) {
    switch (el.type) {
      case 'path': {
        const path = new Path2D(el.d);
        const fill = pressed && el.pressedFill ? el.pressedFill : el.fill;
        if (fill && fill !== 'none') {
          ctx.fillStyle = fill;
          ctx.fill(path, 'evenodd');
        }
        if (el.stroke) {
          ctx.strokeStyle = el.stroke;
          ctx.lineWidth = el.strokeWidth ?? 1;
          ctx.lineJoin = el.strokeLinejoin ?? 'miter';
          ctx.stroke(path);
        }
        break;
      }
      case 'circle': {
        ctx.beginPath();
        ctx.arc(el.cx, el.cy, el.r, 0, Math.PI * 2);
        if (el.fill) {
          ctx.fillStyle = el.fill;
          ctx.fill();
        }
        if (el.stroke) {
          ctx.strokeStyle = el.stroke;
          ctx.lineWidth = el.strokeWidth ?? 1;
          ctx.stroke();
        }
        break;
      }
      case 'line': {
        if (!el.stroke) break;
        ctx.beginPath();
        ctx.moveTo(el.x1, el.y1);
        ctx.lineTo(el.x2, el.y2);
        ctx.strokeStyle = el.stroke;
        ctx.lineWidth = el.strokeWidth ?? 1;
        ctx.stroke();
        break;
      }
      default:
        throw new Error(`Unhandled shape type: ${(el as { type: string }).type}`);
    }
  }
}

export function drawClickEffect(ctx: CanvasRenderingContext2D, animationType: string, x: number, y: number, progress: number): void {
  const style = clickEffectStyle(animationType, progress);
  if (!style) return;
  ctx.beginPath();
  ctx.arc(x, y, style.radius, 0, Math.PI * 2);
  if (style.kind === 'disc') {
    ctx.fillStyle = style.color;
  } else {
    const g = ctx.createRadialGradient(x, y, 0, x, y, style.radius);
    g.addColorStop(0, style.centre);
    g.addColorStop(1, style.rim);
    ctx.fillStyle = g;
  }
  ctx.fill();
}

export interface CursorDrawing {
  x: number;
  y: number;
  cursorType?: string | null;
  // The cursor size already converted to canvas pixels.
  size: number;
  clickScale?: number;
  opacity?: number;
  effect?: { type: string; progress: number; active: boolean };
}

export function drawCursor(ctx: CanvasRenderingContext2D, settings: CursorSettings, drawing: CursorDrawing): void {
  const set = chooseCursorShape(settings, drawing.cursorType);
  const unit = (drawing.size / 24) * (drawing.clickScale ?? 1);
  if (!(unit > 0) || !Number.isFinite(drawing.x) || !Number.isFinite(drawing.y)) return;
  ctx.save();
  if (drawing.opacity !== undefined) ctx.globalAlpha *= drawing.opacity;
  ctx.translate(drawing.x, drawing.y);
  ctx.scale(unit, unit);
  ctx.translate(-set.hotspot.x, -set.hotspot.y);
  drawCursorShape(ctx, set);
  if (drawing.effect?.active) drawClickEffect(ctx, drawing.effect.type, set.hotspot.x, set.hotspot.y, drawing.effect.progress);
  ctx.restore();
}
