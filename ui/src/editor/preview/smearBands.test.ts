import { describe, expect, it } from 'vitest';
import { SMEAR_BAND_ROWS } from '../renderer/radialSmear';
import { bandRows, smearWorkerCount } from './smearBands';

describe('smear bands', () => {
  // The bands tile the window's rows exactly once, in order, whatever the
  // window's fractional edges, so the bitmaps put together leave no row out
  // and draw none twice.
  it.each([
    ['a 1080p window over three workers', 0, 1080, 3],
    ['fractional edges', 12.4, 611.7, 4],
    ['fewer rows than workers want bands of 64', 3.5, 100.2, 4],
    ['fewer rows than workers', 10, 12, 4],
    ['one worker', 0, 543, 1],
  ])('%s', (_name, top, bottom, count) => {
    const bands = bandRows(top, bottom, count);
    expect(bands[0]!.from).toBe(Math.floor(top));
    expect(bands.at(-1)!.to).toBe(Math.ceil(bottom));
    bands.slice(1).forEach((b, i) => expect(b.from).toBe(bands[i]!.to));
    for (const b of bands) expect(b.to).toBeGreaterThan(b.from);
    expect(bands.length).toBeLessThanOrEqual(count);
  });

  it('inner band edges fall on the smear\'s own bands when the rows allow', () => {
    const bands = bandRows(100, 1180, 3);
    expect(bands).toHaveLength(3);
    for (const b of bands.slice(1)) expect((b.from - 100) % SMEAR_BAND_ROWS).toBe(0);
  });

  it('an empty window has no bands', () => {
    expect(bandRows(50, 50, 3)).toEqual([]);
  });

  it.each([
    [1, 0], [2, 0], [3, 2], [4, 3], [8, 4], [16, 4], [0, 3], [Number.NaN, 3],
  ])('%s processors: %s workers', (processors, workers) => {
    expect(smearWorkerCount(processors)).toBe(workers);
  });
});
