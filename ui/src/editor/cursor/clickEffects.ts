// Press feedback as numbers: the cursor shrinks while the button is held and
// springs back after the release, and an effect (a ripple or a glow) plays for
// 400 ms from each press start. `i` is the index of the raw sample nearest t.
//
//   ClickAnimationType, CLICK_ANIMATIONS, CLICK_EFFECT_DURATIONS, CLICK_EFFECT_RADIUS
//   clickScaleAt, clickEffectAt, clickEffectStyle
import type { CursorSnapshot } from './types';

export type ClickAnimationType = 'none' | 'wave' | 'aura';

export const CLICK_ANIMATIONS: Record<ClickAnimationType, { pressedScale: number; downDuration: number; upDuration: number }> = {
  none: { pressedScale: 1, downDuration: 0, upDuration: 0 },
  wave: { pressedScale: 0.7, downDuration: 120, upDuration: 200 },
  aura: { pressedScale: 0.8, downDuration: 100, upDuration: 180 },
};

export const CLICK_EFFECT_DURATIONS: Record<ClickAnimationType, number> = { none: 0, wave: 400, aura: 400 };
export const CLICK_EFFECT_RADIUS = 12;

const easeOutCubic = (q: number) => 1 - Math.pow(1 - q, 3);
const easeInOutCubic = (q: number) => (q < 0.5 ? 4 * q * q * q : 1 - Math.pow(-2 * q + 2, 3) / 2);

function animationOf(type: string) {
  return Object.prototype.hasOwnProperty.call(CLICK_ANIMATIONS, type) ? CLICK_ANIMATIONS[type as ClickAnimationType] : undefined;
}

function pressRunStart(samples: readonly CursorSnapshot[], i: number): number {
  let k = i;
  while (k > 0 && samples[k - 1]!.button_pressed) k--;
  return k;
}

function lastPressedBefore(samples: readonly CursorSnapshot[], i: number): number {
  for (let k = i - 1; k >= 0; k--) if (samples[k]!.button_pressed) return k;
  return -1;
}

export function clickScaleAt(samples: readonly CursorSnapshot[], i: number, t: number, animationType: string): number {
  const anim = animationOf(animationType);
  const sample = samples[i];
  if (!anim || anim.pressedScale === 1 || !sample) return 1;
  const { pressedScale, downDuration, upDuration } = anim;
  if (sample.button_pressed) {
    const pressTime = samples[pressRunStart(samples, i)]!.timestamp;
    const e = (t - pressTime) * 1000;
    if (downDuration <= 0 || e >= downDuration) return pressedScale;
    return 1 + (pressedScale - 1) * easeOutCubic(Math.max(0, e / downDuration));
  }
  const pressed = lastPressedBefore(samples, i);
  if (pressed < 0) return 1;
  const release = samples[pressed + 1]!.timestamp;
  const e = (t - release) * 1000;
  if (e >= upDuration) return 1;
  return pressedScale + (1 - pressedScale) * easeInOutCubic(Math.max(0, e / upDuration));
}

export function clickEffectAt(
  samples: readonly CursorSnapshot[],
  i: number,
  t: number,
  animationType: string,
): { progress: number; active: boolean } {
  const duration = Object.prototype.hasOwnProperty.call(CLICK_EFFECT_DURATIONS, animationType)
    ? CLICK_EFFECT_DURATIONS[animationType as ClickAnimationType]
    : 0;
  const sample = samples[i];
  if (animationType === 'none' || duration === 0 || !sample) return { progress: 0, active: false };
  const run = sample.button_pressed ? i : lastPressedBefore(samples, i);
  if (run < 0) return { progress: 0, active: false };
  const pressTime = samples[pressRunStart(samples, run)]!.timestamp;
  const h = ((t - pressTime) * 1000) / duration;
  if (h > 1) return { progress: 1, active: false };
  return { progress: Math.max(0, h), active: true };
}

export type ClickEffectStyle =
  | { kind: 'disc'; radius: number; color: string }
  | { kind: 'glow'; radius: number; centre: string; rim: string };

const white = (alpha: number) => `rgba(255, 255, 255, ${alpha})`;

// What `drawClickEffect` paints for a progress, in shape units; null for none.
export function clickEffectStyle(animationType: string, progress: number): ClickEffectStyle | null {
  const k = easeOutCubic(Math.min(1, Math.max(0, progress)));
  if (animationType === 'wave') return { kind: 'disc', radius: CLICK_EFFECT_RADIUS * k, color: white(0.3 * (1 - k)) };
  if (animationType === 'aura') return { kind: 'glow', radius: CLICK_EFFECT_RADIUS, centre: white(0.25 * (1 - k)), rim: white(0) };
  return null;
}
