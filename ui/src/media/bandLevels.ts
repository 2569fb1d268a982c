export const PREVIEW_BANDS = 16;

// Consecutive slices in time, not frequency bands: with the analyser's 2048
// newest samples each bar is about 2.7 ms of the last 43 ms of sound.
export function bandLevels(samples: ArrayLike<number>, bands = PREVIEW_BANDS): number[] {
  const size = Math.floor(samples.length / bands);
  const levels = new Array<number>(bands).fill(0);
  if (size === 0) return levels;
  for (let band = 0; band < bands; band++) {
    let sum = 0;
    const end = Math.min((band + 1) * size, samples.length);
    for (let i = band * size; i < end; i++) sum += samples[i]! * samples[i]!;
    levels[band] = Math.min(1, 3 * Math.sqrt(sum / size));
  }
  return levels;
}

export function silentLevels(bands = PREVIEW_BANDS): number[] {
  return new Array<number>(bands).fill(0);
}

// The strip's bar geometry on its 48 x 16 canvas.
export function barHeight(level: number): number {
  return Math.max(2, Math.pow(Math.max(0, level), 0.7) * 14);
}
