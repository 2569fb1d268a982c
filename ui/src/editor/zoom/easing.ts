// The named easings of zooms, webcam transitions and the exporter, and the
// blends built on them. A name that is not in the table animates linearly.
//
//   cubicBezier, EASINGS, EasingName, getEasing, interpolate, interpolateAngle
export type EasingFunction = (t: number) => number;

const EPSILON = 1e-6;

// The unit curve from (0,0) to (1,1). Newton from s = x converges in a few
// steps on ordinary curves; where the slope flattens it hands over to
// bisection, which always finishes.
export function cubicBezier(x1: number, y1: number, x2: number, y2: number): EasingFunction {
  const cx = 3 * x1;
  const bx = 3 * (x2 - x1) - cx;
  const ax = 1 - cx - bx;
  const cy = 3 * y1;
  const by = 3 * (y2 - y1) - cy;
  const ay = 1 - cy - by;
  const xAt = (s: number) => ((ax * s + bx) * s + cx) * s;
  const yAt = (s: number) => ((ay * s + by) * s + cy) * s;
  const slopeAt = (s: number) => (3 * ax * s + 2 * bx) * s + cx;

  const solve = (x: number): number => {
    let s = x;
    for (let i = 0; i < 8; i++) {
      const err = xAt(s) - x;
      if (Math.abs(err) < EPSILON) return s;
      const slope = slopeAt(s);
      if (Math.abs(slope) < EPSILON) break;
      s -= err / slope;
    }
    let lo = 0;
    let hi = 1;
    s = x;
    while (lo < hi) {
      const value = xAt(s);
      if (Math.abs(value - x) < EPSILON) return s;
      if (x > value) lo = s;
      else hi = s;
      const next = (lo + hi) / 2;
      if (next === s) return s;
      s = next;
    }
    return s;
  };

  return (x: number) => {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return yAt(solve(x));
  };
}

// Exactly 0 at the start and 1 at the end, whatever the formula gives there.
const guarded =
  (f: EasingFunction): EasingFunction =>
  (t) => {
    if (t === 0) return 0;
    if (t === 1) return 1;
    return f(t);
  };

const expoOut = guarded((t) => 1 - Math.pow(2, -10 * t));

export const EASINGS = {
  linear: (t: number) => t,
  ease: cubicBezier(0.25, 0.1, 0.25, 1),
  'ease-in': cubicBezier(0.42, 0, 1, 1),
  'ease-out': cubicBezier(0, 0, 0.58, 1),
  'ease-in-out': cubicBezier(0.42, 0, 0.58, 1),
  spring: guarded((t) => Math.pow(2, -10 * t) * Math.sin((10 * t - 0.75) * ((2 * Math.PI) / 3)) + 1),
  'cinematic-in': guarded((t) => {
    if (t < 0.15) return -0.05 * Math.sin((Math.PI * t) / 0.15);
    const r = (t - 0.15) / 0.85;
    return 1.05 * r * r * r;
  }),
  'cinematic-out': guarded((t) => {
    if (t < 0.7) return 1.03 * (1 - Math.pow(1 - t / 0.7, 3));
    const r = (t - 0.7) / 0.3;
    return 1 + 0.03 * (1 - Math.sin((Math.PI / 2) * r));
  }),
  'cinematic-in-out': guarded((t) => {
    if (t < 0.1) return -0.02 * Math.sin((Math.PI * t) / 0.1);
    if (t < 0.5) {
      const r = (t - 0.1) / 0.4;
      return 0.5 * r * r;
    }
    if (t < 0.85) {
      const r = (t - 0.5) / 0.35;
      return 0.5 + 0.515 * (1 - (1 - r) * (1 - r));
    }
    return 1.015 - 0.015 * ((t - 0.85) / 0.15);
  }),
  'smooth-step': (t: number) => (t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t)),
  'expo-out': expoOut,
  'ease-out-cubic': guarded((t) => 1 - Math.pow(1 - t, 3)),
  'ease-out-quart': guarded((t) => 1 - Math.pow(1 - t, 4)),
  'ease-out-quint': guarded((t) => 1 - Math.pow(1 - t, 5)),
  'ease-out-expo': expoOut,
  'ease-in-out-cubic': guarded((t) => (t < 0.5 ? 4 * t * t * t : 1 - Math.pow(2 - 2 * t, 3) / 2)),
  'ease-in-out-quart': guarded((t) => (t < 0.5 ? 8 * Math.pow(t, 4) : 1 - Math.pow(2 - 2 * t, 4) / 2)),
  'ease-in-out-quint': guarded((t) => (t < 0.5 ? 16 * Math.pow(t, 5) : 1 - Math.pow(2 - 2 * t, 5) / 2)),
  'ease-in-out-circ': guarded((t) =>
    t < 0.5 ? (1 - Math.sqrt(1 - (2 * t) ** 2)) / 2 : (Math.sqrt(1 - (2 - 2 * t) ** 2) + 1) / 2,
  ),
  'ease-out-circ': guarded((t) => Math.sqrt(1 - (t - 1) ** 2)),
  'ease-in-out-expo': guarded((t) => (t < 0.5 ? Math.pow(2, 20 * t - 10) / 2 : (2 - Math.pow(2, 10 - 20 * t)) / 2)),
} satisfies Record<string, EasingFunction>;

export type EasingName = keyof typeof EASINGS;

export function getEasing(name?: string | null): EasingFunction {
  if (name && Object.prototype.hasOwnProperty.call(EASINGS, name)) return EASINGS[name as EasingName];
  return EASINGS.linear;
}

export function interpolate(a: number, b: number, t: number, easing: string = 'linear'): number {
  return a + (b - a) * getEasing(easing)(t);
}

export function interpolateAngle(a: number, b: number, t: number, easing: string = 'linear'): number {
  const reduce = (v: number) => {
    const r = v % 360;
    return r < 0 ? r + 360 : r;
  };
  const from = reduce(a);
  let d = reduce(b) - from;
  if (d > 180) d -= 360;
  else if (d < -180) d += 360;
  return from + d * getEasing(easing)(t);
}
