import { describe, expect, it } from 'vitest';
import { waveformBars } from './waveformBars';

describe('level meter bars', () => {
  it('draws 16 minimum bars at 0.4 opacity before any level arrives', () => {
    const bars = waveformBars([], 100, 20);
    expect(bars).toHaveLength(16);
    expect(bars.every((b) => b.height === 2 && b.opacity === 0.4 && b.y === 9)).toBe(true);
    expect(bars[15]!.x + bars[15]!.width).toBeCloseTo(100);
  });

  it('scales a level by its 0.7 power into the room left, from the middle line', () => {
    const [full, quarter] = waveformBars([1, 0.25], 100, 22);
    expect(full).toMatchObject({ height: 20, y: 1, opacity: 1 });
    expect(quarter!.height).toBeCloseTo(0.379 * 20, 2);
    expect(quarter!.width).toBeCloseTo(48.5);
  });
});
