// The area selector's geometry in CSS pixels of its page: which handle a point
// grabs, how a drag changes the selection, and the selection in physical pixels.
import type { CaptureArea } from '../page/launchParams';
import type { DisplayRecord } from './pickerPage';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type Handle = 'move' | 'n' | 's' | 'e' | 'w' | 'nw' | 'ne' | 'se' | 'sw';

export const CORNER_SIZE = 12;
export const EDGE_THICKNESS = 8;
export const MIN_SIZE = 20;
const CORNER_REACH = CORNER_SIZE / 2;
const EDGE_REACH = EDGE_THICKNESS / 2;

// Corners before edges before the interior: the first match wins.
export function hitTest(sel: Rect | null, px: number, py: number): Handle | null {
  if (!sel) return null;
  const { x, y, width: w, height: h } = sel;
  const near = (a: number, b: number, reach: number) => Math.abs(a - b) <= reach;
  if (near(px, x, CORNER_REACH) && near(py, y, CORNER_REACH)) return 'nw';
  if (near(px, x + w, CORNER_REACH) && near(py, y, CORNER_REACH)) return 'ne';
  if (near(px, x + w, CORNER_REACH) && near(py, y + h, CORNER_REACH)) return 'se';
  if (near(px, x, CORNER_REACH) && near(py, y + h, CORNER_REACH)) return 'sw';
  const alongX = x + CORNER_REACH <= px && px <= x + w - CORNER_REACH;
  const alongY = y + CORNER_REACH <= py && py <= y + h - CORNER_REACH;
  if (alongX && near(py, y, EDGE_REACH)) return 'n';
  if (alongX && near(py, y + h, EDGE_REACH)) return 's';
  if (alongY && near(px, x, EDGE_REACH)) return 'w';
  if (alongY && near(px, x + w, EDGE_REACH)) return 'e';
  if (x <= px && px <= x + w && y <= py && py <= y + h) return 'move';
  return null;
}

export interface PageSize {
  width: number;
  height: number;
}

// The rectangle between the press and the (clamped) pointer; no minimum while drawing.
export function drawTo(start: { x: number; y: number }, px: number, py: number, page: PageSize): Rect {
  const cx = Math.min(Math.max(px, 0), page.width);
  const cy = Math.min(Math.max(py, 0), page.height);
  return {
    x: Math.min(start.x, cx),
    y: Math.min(start.y, cy),
    width: Math.abs(cx - start.x),
    height: Math.abs(cy - start.y),
  };
}

// The selection as it was when the handle was grabbed, moved by the pointer's offset.
export function dragHandle(handle: Handle, origin: Rect, dx: number, dy: number, page: PageSize): Rect {
  let { x, y, width, height } = origin;
  if (handle === 'move') {
    x += dx;
    y += dy;
  } else {
    if (handle.includes('n')) {
      y += dy;
      height -= dy;
    }
    if (handle.includes('s')) height += dy;
    if (handle.includes('w')) {
      x += dx;
      width -= dx;
    }
    if (handle.includes('e')) width += dx;
  }
  if (width < MIN_SIZE) {
    width = MIN_SIZE;
    if (handle.includes('w')) x = origin.x + origin.width - MIN_SIZE;
  }
  if (height < MIN_SIZE) {
    height = MIN_SIZE;
    if (handle.includes('n')) y = origin.y + origin.height - MIN_SIZE;
  }
  const moving = handle === 'move';
  if (x < 0) {
    if (!moving) width += x;
    x = 0;
  }
  if (y < 0) {
    if (!moving) height += y;
    y = 0;
  }
  if (x + width > page.width) {
    if (moving) x = page.width - width;
    else width = page.width - x;
  }
  if (y + height > page.height) {
    if (moving) y = page.height - height;
    else height = page.height - y;
  }
  return { x, y, width: Math.max(width, MIN_SIZE), height: Math.max(height, MIN_SIZE) };
}

export function canConfirm(sel: Rect | null, display: DisplayRecord | null): boolean {
  return !!sel && !!display && sel.width > 10 && sel.height > 10;
}

// Halves round up; the edges stay on the display and the box is at least 1 x 1.
export function toPhysicalArea(sel: Rect, display: DisplayRecord): CaptureArea {
  const s = display.scale_factor;
  const roundUp = (v: number) => Math.floor(v + 0.5);
  const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), hi);
  const left = clamp(roundUp(sel.x * s), 0, display.width - 1);
  const top = clamp(roundUp(sel.y * s), 0, display.height - 1);
  const right = Math.min(roundUp((sel.x + sel.width) * s), display.width);
  const bottom = Math.min(roundUp((sel.y + sel.height) * s), display.height);
  return {
    x: display.x + left,
    y: display.y + top,
    width: Math.max(right - left, 1),
    height: Math.max(bottom - top, 1),
  };
}

export function cursorFor(handle: Handle | null, drawing: boolean): string {
  if (drawing || handle === null) return 'crosshair';
  return handle === 'move' ? 'grab' : 'pointer';
}
