import { describe, expect, it } from 'vitest';
import { bandLevels } from './bandLevels';

const filled = (n: number, v: number) => new Float32Array(n).fill(v);

describe('bandLevels', () => {
  it.each([
    ['no samples', filled(0, 0.5), 0],
    ['fewer samples than bands', filled(15, 0.9), 0],
    ['loud samples clip at 1', filled(2048, 0.5), 1],
    ['quiet samples scale by 3', filled(2048, 0.1), 0.3],
  ])('%s', (_, samples, level) => {
    const levels = bandLevels(samples);
    expect(levels).toHaveLength(16);
    for (const l of levels) expect(l).toBeCloseTo(level, 5);
  });

  it('cuts consecutive slices in time and leaves the remainder out', () => {
    // 100 samples: bands of 6; only band 3 is loud, and the last 4 samples
    // (loud too) belong to no band.
    const samples = new Float32Array(100);
    samples.fill(0.2, 18, 24);
    samples.fill(1, 96, 100);
    const levels = bandLevels(samples);
    expect(levels[3]).toBeCloseTo(0.6, 5);
    expect(levels.filter((l) => l > 0)).toHaveLength(1);
  });
});
