// The level meter's bars: 16 by default, growing from the middle line, their
// opacity following the level.
export const BAR_GAP = 3;
export const MIN_BAR_HEIGHT = 2;
export const LEVEL_EXPONENT = 0.7;
export const DEFAULT_BAR_COUNT = 16;

export interface Bar {
  x: number;
  y: number;
  width: number;
  height: number;
  radius: number;
  opacity: number;
}

export function waveformBars(levels: readonly number[], width: number, height: number): Bar[] {
  const n = levels.length || DEFAULT_BAR_COUNT;
  const barWidth = (width - (n - 1) * BAR_GAP) / n;
  const room = height - 2;
  const bars: Bar[] = [];
  for (let i = 0; i < n; i++) {
    const level = levels[i] ?? 0;
    const h = Math.max(MIN_BAR_HEIGHT, Math.pow(level, LEVEL_EXPONENT) * room);
    bars.push({
      x: i * (barWidth + BAR_GAP),
      y: (height - h) / 2,
      width: barWidth,
      height: h,
      radius: barWidth / 2,
      opacity: 0.4 + 0.6 * level,
    });
  }
  return bars;
}

export interface AudioLevelEvent {
  source: 'mic' | 'system';
  levels: number[];
  rms: number;
}
