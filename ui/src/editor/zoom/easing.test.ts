import { describe, expect, it } from 'vitest';
import { EASINGS, cubicBezier, getEasing, interpolate, interpolateAngle } from './easing';

const names = Object.keys(EASINGS) as (keyof typeof EASINGS)[];

describe('easings', () => {
  it('has the 21 names', () => {
    expect(names).toHaveLength(21);
  });

  it.each(names)('%s starts at exactly 0, ends at exactly 1 and has no jumps', (name) => {
    const f = EASINGS[name];
    expect(f(0)).toBe(0);
    expect(f(1)).toBe(1);
    // "cinematic-in" approaches 1.05 and is set to 1 only at the very end.
    const last = name === 'cinematic-in' ? 999 : 1000;
    for (let i = 0; i < last; i++) {
      expect(Math.abs(f((i + 1) / 1000) - f(i / 1000))).toBeLessThan(0.05);
    }
  });

  it.each([
    ['cinematic-out', 0.7, 1.03],
    ['cinematic-out', 0.6999999, 1.03],
    ['cinematic-in', 0.9999999, 1.05],
    ['cinematic-in-out', 0.85, 1.015],
    ['ease-in-out', 0.5, 0.5],
    ['ease-in-out-expo', 0.25, Math.pow(2, -5) / 2],
    ['smooth-step', -1, 0],
    ['smooth-step', 2, 1],
  ])('%s(%s) = %s', (name, t, value) => {
    expect(getEasing(name)(t)).toBeCloseTo(value, 5);
  });

  it('solves the Bézier even where the slope is flat at the start', () => {
    const f = cubicBezier(0, 0, 1, 1); // x'(0) = 0: Newton has no slope there
    for (const x of [1e-4, 0.01, 0.3, 0.5, 0.9]) {
      // The curve is symmetric about (0.5, 0.5).
      expect(f(x) + f(1 - x)).toBeCloseTo(1, 5);
    }
    expect(f(0.5)).toBeCloseTo(0.5, 6);
  });

  it('animates an unknown name linearly', () => {
    expect(interpolate(10, 20, 0.3, 'no-such-ease')).toBeCloseTo(13, 12);
    expect(getEasing(undefined)(0.42)).toBe(0.42);
  });

  it.each([
    [350, 10, 0.5, 360],
    [10, 350, 0.5, 0],
    [350, 20, 1, 380],
    [720, 45, 1, 45],
  ])('turns from %s to %s the short way (t = %s gives %s)', (a, b, t, out) => {
    expect(interpolateAngle(a, b, t)).toBeCloseTo(out, 9);
  });
});
