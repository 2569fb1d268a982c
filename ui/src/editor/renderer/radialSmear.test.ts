import { describe, expect, it } from 'vitest';
import { MAX_SMEAR_RINGS, ringSpans, smearLayers, smearRings } from './radialSmear';

describe('radial smear', () => {
  // Copies laid over each other with these opacities add up to the smear's
  // normalised Gaussian weights.
  it.each([
    ['the default six', 6, 6],
    ['a setting of 16 drawn with 10', 16, 10],
    ['the still copy of 1 raised to 4', 1, 4],
  ])('layers: %s', (_name, samples, count) => {
    const layers = smearLayers(samples);
    expect(layers).toHaveLength(count);
    expect(layers[0]!.alpha).toBe(1);
    expect(layers[0]!.t).toBe(-0.5);
    expect(layers.at(-1)!.t).toBe(0.5);
    const weights = layers.map((l) => Math.exp(-8 * l.t * l.t));
    const total = weights.reduce((a, b) => a + b, 0);
    // The share each copy keeps once the later ones are laid over it.
    const shares = layers.map((l, i) => l.alpha * layers.slice(i + 1).reduce((keep, later) => keep * (1 - later.alpha), 1));
    shares.forEach((share, i) => expect(share).toBeCloseTo(weights[i]! / total, 12));
  });

  it('rings cover the distances without gaps, each within the tolerance', () => {
    const k = 0.032;
    const L = 1920;
    const rings = smearRings(k, 0.05, 1.2, L, 0.75);
    expect(rings[0]!.inner).toBe(0.05);
    expect(rings.at(-1)!.outer).toBe(1.2);
    rings.slice(1).forEach((r, i) => expect(r.inner).toBe(rings[i]!.outer));
    for (const r of rings) {
      // The worst point of a ring, its outer edge, lands within 0.75 px.
      expect(k * r.outer * (r.outer - r.radius) * 0.5 * L).toBeLessThanOrEqual(0.75 + 1e-9);
      expect(r.radius).toBeCloseTo((r.inner + r.outer) / 2, 12);
    }
    // Narrower where the smear is longer.
    expect(rings.at(-1)!.outer - rings.at(-1)!.inner).toBeLessThan(rings[0]!.outer - rings[0]!.inner);
  });

  it('rings: no smear is one ring, a huge smear is capped in count', () => {
    expect(smearRings(0, 0, 1, 1920)).toEqual([{ inner: 0, outer: 1, radius: 0.5 }]);
    expect(smearRings(0.5, 0.3, 0.3, 1920)).toEqual([]);
    const capped = smearRings(0.5, 0, 1.5, 3840);
    expect(capped.length).toBeLessThanOrEqual(MAX_SMEAR_RINGS);
    expect(capped.at(-1)!.outer).toBe(1.5);
  });

  // A band's spans must hold every pixel any part of the ring touches (the
  // ring's own anti-aliased edge is the true cut), and leave out its hole.
  describe('ring spans', () => {
    const e = { outerX: 400, outerY: 240, innerX: 200, innerY: 120 };
    const cx = 700;
    const cy = 500;
    // Whether any of the pixel's 4x4 sub-points lies in the ring.
    const touches = (x: number, y: number) => {
      for (let i = 0; i < 4; i++)
        for (let j = 0; j < 4; j++) {
          const px = x + (i + 0.5) / 4;
          const py = y + (j + 0.5) / 4;
          const o = ((px - cx) / e.outerX) ** 2 + ((py - cy) / e.outerY) ** 2;
          const n = ((px - cx) / e.innerX) ** 2 + ((py - cy) / e.innerY) ** 2;
          if (o <= 1 && n >= 1) return true;
        }
      return false;
    };
    it.each([
      ['through the hole: two spans', 470, 534, 2],
      ['across the hole edge: one span', 360, 424, 1],
      ['above the hole', 270, 334, 1],
      ['the last rows of the ring', 700, 764, 1],
      ['below the ring', 741, 805, 0],
    ])('%s', (_name, y0, y1, count) => {
      const spans = ringSpans(e, cx, cy, y0, y1, 0, 1920);
      expect(spans).toHaveLength(count);
      const inSpan = (x: number) => spans.some(([a, b]) => a <= x && x < b);
      let missed = 0;
      let spared = 0;
      for (let y = y0; y < y1; y++)
        for (let x = 0; x < 1920; x++) {
          if (touches(x, y) && !inSpan(x)) missed++;
          if (!touches(x, y) && !inSpan(x)) spared++;
        }
      expect(missed).toBe(0);
      if (count === 2) expect(spared).toBeGreaterThan(64 * 300);
    });

    it('keeps to the columns asked for', () => {
      expect(ringSpans(e, cx, cy, 470, 534, 350, 1000)).toEqual([
        [350, expect.any(Number)],
        [expect.any(Number), 1000],
      ]);
      expect(ringSpans(e, cx, cy, 470, 534, 1200, 1920)).toEqual([]);
    });
  });
});
