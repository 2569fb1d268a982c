// The cursor trail: fading copies of the cursor along its smoothed path while
// it crosses a move, strongest in the middle of the move and gone at its ends.
//
//   CursorGhost, cursorMotionGhosts
import { cursorSegmentAt, smoothedCursorAt, type ProcessedCursorData } from './smoothing';

export interface CursorGhost {
  x: number;
  y: number;
  opacity: number;
  button_pressed: boolean;
  cursor_type: string;
}

const STEP = 1 / 120;

export function cursorMotionGhosts(processed: ProcessedCursorData, t: number): CursorGhost[] {
  if (processed.preset === 'off' || !processed.segments || processed.segments.length === 0) return [];
  const seg = cursorSegmentAt(processed.segments, t);
  if (!seg || seg.type !== 'movement') return [];
  const d = seg.endTime - seg.startTime;
  if (!(d > 0)) return [];
  const u = Math.sin(((t - seg.startTime) / d) * Math.PI);
  const n = Math.max(1, Math.round(1 + 4 * u));
  const ownOpacity = 1 - 0.6 * u;
  const base = 0.15 - 0.09 * u;

  const current = smoothedCursorAt(processed, t)?.position;
  if (!current) return [];
  const beforeTime = Math.max(seg.startTime, t - STEP);
  const afterTime = Math.min(seg.endTime, t + STEP);
  const before = beforeTime < t - 1e-6 ? smoothedCursorAt(processed, beforeTime)?.position : undefined;
  const after = afterTime > t + 1e-6 ? smoothedCursorAt(processed, afterTime)?.position : undefined;
  const dist = (p: { x: number; y: number } | undefined) => (p ? Math.hypot(p.x - current.x, p.y - current.y) : 0);
  if (dist(before) < 3 && dist(after) < 3) return [];

  const ghost = (x: number, y: number, opacity: number): CursorGhost => ({
    x,
    y,
    opacity,
    button_pressed: current.button_pressed,
    cursor_type: current.cursor_type,
  });
  const out: CursorGhost[] = [ghost(current.x, current.y, ownOpacity)];
  for (const towards of [before, after]) {
    if (!towards || dist(towards) < 1) continue;
    for (let z = 1; z <= n; z++) {
      const opacity = base * (0.7 + (0.3 * z) / n);
      if (opacity <= 0.001) continue;
      out.push(ghost(current.x + ((towards.x - current.x) * z) / n, current.y + ((towards.y - current.y) * z) / n, opacity));
    }
  }
  return out;
}
