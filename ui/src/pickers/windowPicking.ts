// The window and monitor pickers' choices: which windows belong to a page's
// display, which one the cursor is over, and how its card names it.
import type { AnswerOf } from '../shell/commandMap';
import { displayContains, type DisplayRecord } from './pickerPage';

export type WindowRecord = AnswerOf<'get_capture_windows'>[number];

// The windows whose centre lies on the display, minus the pickers themselves,
// in the list's order (top-most first).
export function windowsOnDisplay(windows: readonly WindowRecord[], display: DisplayRecord): WindowRecord[] {
  return windows.filter(
    (w) => !w.title.includes('Window Picker') && displayContains(display, w.x + w.width / 2, w.y + w.height / 2),
  );
}

// The first (top-most) window under the point, edges included; none off the display.
export function hoveredWindow(
  windows: readonly WindowRecord[],
  display: DisplayRecord,
  px: number,
  py: number,
): WindowRecord | null {
  if (!displayContains(display, px, py)) return null;
  return windows.find((w) => w.x <= px && px <= w.x + w.width && w.y <= py && py <= w.y + w.height) ?? null;
}

type PageBox = ReturnType<typeof pageRect>;

// The window to target after the pointer moved: the one under it, unless the
// pointer rests on the card of the current target. The card is drawn over the
// target's middle, where another window may lie on top; reaching for its button
// must not retarget the picker to that window.
export function nextTarget(
  current: WindowRecord | null,
  card: PageBox | null,
  windows: readonly WindowRecord[],
  display: DisplayRecord,
  px: number,
  py: number,
): WindowRecord | null {
  if (current && card) {
    const s = display.scale_factor || 1;
    const x = (px - display.x) / s;
    const y = (py - display.y) / s;
    const onCard = card.left <= x && x <= card.left + card.width && card.top <= y && y <= card.top + card.height;
    if (onCard) return windows.find((w) => w.hwnd === current.hwnd) ?? null;
  }
  return hoveredWindow(windows, display, px, py);
}

export function hoveredDisplay(displays: readonly DisplayRecord[], px: number, py: number): DisplayRecord | null {
  return displays.find((d) => displayContains(d, px, py)) ?? null;
}

// A cursor that moved less than 0.1 px both ways changes nothing.
export function cursorMoved(last: { x: number; y: number }, x: number, y: number): boolean {
  return !(Math.abs(x - last.x) < 0.1 && Math.abs(y - last.y) < 0.1);
}

// First 20 UTF-16 code units and "..." for anything longer.
export function cutTitle(title: string): string {
  return title.length > 20 ? `${title.slice(0, 20)}...` : title;
}

// A window's rectangle in the page's CSS pixels.
export function pageRect(w: WindowRecord, display: DisplayRecord) {
  const s = display.scale_factor || 1;
  return { left: (w.x - display.x) / s, top: (w.y - display.y) / s, width: w.width / s, height: w.height / s };
}
