import { describe, expect, it } from 'vitest';
import { MAX_SMEAR_RINGS, smearLayers, smearRings } from './radialSmear';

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
});
