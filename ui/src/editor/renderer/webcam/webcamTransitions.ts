// The webcam box in motion: the transition manager that morphs, scales in and
// fades out between layouts on an injected clock, and the ghost trail that
// fast movements leave behind.
//
//   WebcamTransition, WebcamTransitionManager, GhostFrame, WebcamMotionTrail
import { getEasing, interpolateAngle } from '../../zoom/easing';
import type { MotionBlurSettings } from '../../state/project';
import { emptyWebcamState, type WebcamRenderState } from './webcamLayout';

export interface WebcamTransition {
  type: string;
  duration: number;
  easing: string;
  delay?: number;
}

interface RunningTransition extends WebcamTransition {
  startTime: number;
  durationMs: number;
  progress: number;
  fromState: WebcamRenderState;
  toState: WebcamRenderState;
}

export class WebcamTransitionManager {
  private currentState: WebcamRenderState = emptyWebcamState();
  private running: RunningTransition | null = null;
  enabled = true;

  constructor(
    private readonly clock: () => number,
    private readonly defaultTransition: WebcamTransition = { type: 'fade', duration: 0.3, easing: 'ease-out' },
  ) {}

  startTransition(target: WebcamRenderState, transition: Partial<WebcamTransition> = {}, immediate = false): void {
    const t = { ...this.defaultTransition, ...transition };
    if (!this.enabled || immediate || t.type === 'none' || !(t.duration > 0)) {
      this.currentState = { ...target };
      this.running = null;
      return;
    }
    this.running = {
      ...t,
      fromState: this.getCurrentState(),
      toState: { ...target },
      startTime: this.clock() + (t.delay ?? 0) * 1000,
      durationMs: t.duration * 1000,
      progress: 0,
    };
  }

  setStateImmediate(state: WebcamRenderState): void {
    this.currentState = { ...state };
    this.running = null;
  }

  tick(now: number = this.clock()): boolean {
    const r = this.running;
    if (!r) return false;
    if (now < r.startTime) return true;
    r.progress = Math.min((now - r.startTime) / r.durationMs, 1);
    if (r.progress >= 1) {
      this.currentState = { ...r.toState };
      this.running = null;
      return false;
    }
    return true;
  }

  isTransitioning(): boolean {
    return !!this.running;
  }

  getCurrentState(): WebcamRenderState {
    const r = this.running;
    if (!r) return { ...this.currentState };
    const k = getEasing(r.easing)(r.progress);
    const a = r.fromState;
    const b = r.toState;
    const lerp = (x: number, y: number) => x + (y - x) * k;
    const s: WebcamRenderState = {
      x: lerp(a.x, b.x),
      y: lerp(a.y, b.y),
      width: lerp(a.width, b.width),
      height: lerp(a.height, b.height),
      opacity: lerp(a.opacity, b.opacity),
      borderRadius: lerp(a.borderRadius, b.borderRadius),
      scale: lerp(a.scale, b.scale),
      rotation: interpolateAngle(a.rotation, b.rotation, k),
    };
    if (r.type === 'bounce' && k > 0.6) s.scale = b.scale + 0.1 * Math.sin((Math.PI * (k - 0.6)) / 0.4);
    if (r.type === 'flip') s.scale = lerp(a.scale, b.scale) * (0.8 + 0.2 * Math.abs(Math.cos(Math.PI * k)));
    return s;
  }

  destroy(): void {
    this.running = null;
  }
}

export interface GhostFrame {
  state: WebcamRenderState;
  opacity: number;
  blur: number;
  age: number;
}

const MIN_OPACITY = 0.02;
const MAX_BLUR = 4;
const FADE_OUT_FRAMES = 8;
const MOVING = 20;

export class WebcamMotionTrail {
  private prevState: WebcamRenderState | null = null;
  private prevTimestamp = 0;
  private ghosts: GhostFrame[] = [];
  private fadeOutCounter = 0;
  private fadingOut = false;

  constructor(private readonly clock: () => number) {}

  update(state: WebcamRenderState, settings: Partial<MotionBlurSettings> | null | undefined): { magnitude: number } {
    const now = this.clock();
    const dt = this.prevTimestamp ? (now - this.prevTimestamp) / 1000 : 0;
    let magnitude = 0;
    if (this.prevState && dt > 0) {
      const dx = (state.x - this.prevState.x) / dt;
      const dy = (state.y - this.prevState.y) / dt;
      const dw = (state.width - this.prevState.width) / dt;
      const dh = (state.height - this.prevState.height) / dt;
      magnitude = Math.hypot(dx, dy) + 0.3 * Math.hypot(dw, dh);
    }
    const strength = settings?.strength ?? 0.04;
    if (!settings?.enabled) {
      this.ghosts = [];
      this.fadingOut = false;
    } else if (magnitude > MOVING) {
      this.fadingOut = false;
      this.fadeOutCounter = 0;
      this.addGhost(state, magnitude, strength, settings);
    } else if (this.ghosts.length) {
      this.fadingOut = true;
      this.fadeOutCounter++;
      this.fade();
    }
    this.prevState = { ...state };
    this.prevTimestamp = now;
    return { magnitude };
  }

  private addGhost(state: WebcamRenderState, magnitude: number, strength: number, settings: Partial<MotionBlurSettings>): void {
    const life = Math.max(2, Math.min(5, Math.ceil((settings.samples ?? 6) * 0.5 * (1 + (settings.shutterAngle ?? 0.2)))));
    const b = Math.min(1, magnitude / 800) * 0.003 * magnitude;
    const expo = (x: number) => (x >= 1 ? 1 : 1 - 2 ** (-10 * x));
    for (const g of this.ghosts) {
      g.age++;
      g.opacity = strength * 0.6 * (1 - expo(g.age / life));
      g.blur = Math.min(b + 0.8 * g.age, MAX_BLUR);
    }
    this.ghosts.unshift({ state: { ...state }, opacity: strength * 0.7, blur: Math.min(b, 1.2), age: 0 });
    this.ghosts = this.ghosts.filter((g) => g.age < life && g.opacity >= MIN_OPACITY);
  }

  private fade(): void {
    const n = Math.min(1, this.fadeOutCounter / FADE_OUT_FRAMES);
    for (const g of this.ghosts) {
      g.age++;
      g.opacity *= (1 - n) ** 2 * 0.85;
      g.blur = Math.min(g.blur + 0.3, MAX_BLUR);
    }
    this.ghosts = this.ghosts.filter((g) => g.opacity >= MIN_OPACITY);
    if (!this.ghosts.length) {
      this.fadingOut = false;
      this.fadeOutCounter = 0;
    }
  }

  hasActiveBlur(): boolean {
    return this.ghosts.length > 0;
  }

  getGhostFrames(): GhostFrame[] {
    return [...this.ghosts].reverse();
  }

  reset(): void {
    this.prevState = null;
    this.prevTimestamp = 0;
    this.ghosts = [];
    this.fadeOutCounter = 0;
    this.fadingOut = false;
  }
}
