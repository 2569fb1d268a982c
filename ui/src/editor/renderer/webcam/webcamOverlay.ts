// Drawing the webcam over the finished frame, and the per-frame step that
// decides between a still box, a running transition and the ghost trail.
//
//   drawWebcamDirect, drawWebcamState, drawWebcamWithGhosts, WebcamOverlay
import type { MotionBlurSettings } from '../../state/project';
import type { ZoomRegionInput } from '../../zoom/zoomCurve';
import { ellipsePath, roundedRect, squirclePath } from '../shapes';
import {
  shapeRadius, shrinkPipForZoom, webcamRect, webcamStateFromRect, webcamZoomBoost,
  type Box, type WebcamOverlaySegment, type WebcamRenderState,
} from './webcamLayout';
import { WebcamMotionTrail, WebcamTransitionManager, type GhostFrame } from './webcamTransitions';

type Source = CanvasImageSource;

function sourceSize(s: Source): { w: number; h: number } {
  const v = s as { videoWidth?: number; videoHeight?: number; width?: unknown; height?: unknown; displayWidth?: number; displayHeight?: number };
  if (v.videoWidth) return { w: v.videoWidth, h: v.videoHeight ?? 0 };
  if (v.displayWidth) return { w: v.displayWidth, h: v.displayHeight ?? 0 };
  return { w: typeof v.width === 'number' ? v.width : 0, h: typeof v.height === 'number' ? v.height : 0 };
}

// The source cut to the box's aspect ratio around its centre.
function coverCrop(sw: number, sh: number, bw: number, bh: number) {
  const box = bw / bh;
  if (sw / sh > box) {
    const w = sh * box;
    return { sx: (sw - w) / 2, sy: 0, sw: w, sh };
  }
  const h = sw / box;
  return { sx: 0, sy: (sh - h) / 2, sw, sh: h };
}

function shapePath(ctx: CanvasRenderingContext2D, shape: string, b: Box, radius: number): void {
  ctx.beginPath();
  if (shape === 'circle') ellipsePath(ctx, b.x, b.y, b.width, b.height);
  else if (shape === 'squircle') squirclePath(ctx, b.x, b.y, b.width, b.height);
  else if (shape === 'rounded') roundedRect(ctx, b.x, b.y, b.width, b.height, radius);
  else ctx.rect(b.x, b.y, b.width, b.height);
}

const inset = (b: Box, d: number): Box => ({ x: b.x + d, y: b.y + d, width: b.width - 2 * d, height: b.height - 2 * d });

export function drawWebcamDirect(ctx: CanvasRenderingContext2D, source: Source, seg: WebcamOverlaySegment, area: Box, margin?: number): void {
  const box = webcamRect(seg, area.x, area.y, area.width, area.height, margin);
  const { w, h } = sourceSize(source);
  if (!box || !(w > 0) || !(h > 0) || !(box.width > 0) || !(box.height > 0)) return;
  drawBox(ctx, source, seg, box, w, h);
}

function drawBox(ctx: CanvasRenderingContext2D, source: Source, seg: WebcamOverlaySegment, box: Box, w: number, h: number): void {
  const shape = seg.pipConfig?.shape ?? 'circle';
  const radius = shapeRadius(seg, box.width, box.height);
  ctx.save();
  ctx.globalAlpha = seg.style.opacity;
  const c = coverCrop(w, h, box.width, box.height);
  if (seg.style.shadow.enabled) {
    ctx.save();
    ctx.shadowColor = seg.style.shadow.color;
    ctx.shadowBlur = seg.style.shadow.blur;
    ctx.shadowOffsetX = seg.style.shadow.offsetX;
    ctx.shadowOffsetY = seg.style.shadow.offsetY;
    ctx.fillStyle = '#000000';
    shapePath(ctx, shape, box, radius);
    ctx.fill();
    ctx.restore();
  }
  ctx.save();
  if (seg.layout.startsWith('pip-')) {
    shapePath(ctx, shape, box, radius);
    ctx.clip();
  }
  ctx.drawImage(source, c.sx, c.sy, c.sw, c.sh, box.x, box.y, box.width, box.height);
  ctx.restore();
  if (seg.style.border.enabled) {
    const bw = seg.style.border.width;
    ctx.strokeStyle = seg.style.border.color;
    ctx.lineWidth = bw;
    shapePath(ctx, shape, shape === 'circle' || shape === 'squircle' ? inset(box, bw / 2) : box, radius);
    ctx.stroke();
  }
  ctx.restore();
}

export function drawWebcamState(
  ctx: CanvasRenderingContext2D,
  source: Source,
  state: WebcamRenderState,
  seg: WebcamOverlaySegment,
  transitioning: boolean,
  opacity?: number,
  blur = 0,
): void {
  const { w, h } = sourceSize(source);
  if (!(state.width > 0) || !(state.height > 0) || !(w > 0) || !(h > 0)) return;
  const shape = seg.pipConfig?.shape ?? 'circle';
  ctx.save();
  if (blur > 0.1) ctx.filter = `blur(${blur}px)`;
  if (state.scale !== 1 || state.rotation !== 0) {
    const cx = state.x + state.width / 2;
    const cy = state.y + state.height / 2;
    ctx.translate(cx, cy);
    ctx.rotate((state.rotation * Math.PI) / 180);
    ctx.scale(state.scale, state.scale);
    ctx.translate(-cx, -cy);
  }
  ctx.globalAlpha = (opacity ?? state.opacity) * seg.style.opacity;
  const shapeR = shapeRadius(seg, state.width, state.height);
  const radius = transitioning && state.borderRadius !== shapeR ? state.borderRadius : shapeR;
  // While the box morphs its corners blend, so it is drawn as a rounded rectangle.
  const path = (b: Box, r: number) => {
    if (!transitioning) return shapePath(ctx, shape, b, r);
    ctx.beginPath();
    roundedRect(ctx, b.x, b.y, b.width, b.height, r);
  };
  if (seg.style.shadow.enabled) {
    ctx.save();
    ctx.shadowColor = seg.style.shadow.color;
    ctx.shadowBlur = transitioning ? Math.min(10, seg.style.shadow.blur) : seg.style.shadow.blur;
    ctx.shadowOffsetX = seg.style.shadow.offsetX;
    ctx.shadowOffsetY = seg.style.shadow.offsetY;
    ctx.fillStyle = '#000000';
    path(state, radius);
    ctx.fill();
    ctx.restore();
  }
  const c = coverCrop(w, h, state.width, state.height);
  ctx.save();
  if (seg.layout.startsWith('pip-')) {
    path(state, radius);
    ctx.clip();
  }
  ctx.drawImage(source, c.sx, c.sy, c.sw, c.sh, state.x, state.y, state.width, state.height);
  ctx.restore();
  if (seg.style.border.enabled) {
    const half = seg.style.border.width / 2;
    ctx.strokeStyle = seg.style.border.color;
    ctx.lineWidth = seg.style.border.width;
    path(inset(state, half), Math.max(0, radius - half));
    ctx.stroke();
  }
  ctx.restore();
}

export function drawWebcamWithGhosts(
  ctx: CanvasRenderingContext2D,
  source: Source,
  state: WebcamRenderState,
  seg: WebcamOverlaySegment,
  transitioning: boolean,
  ghosts: readonly GhostFrame[],
): void {
  if (!(state.opacity > 0) || !(state.width > 0) || !(state.height > 0)) return;
  for (const g of ghosts) {
    if (g.opacity > 0 && g.state.width > 0 && g.state.height > 0) drawWebcamState(ctx, source, g.state, seg, true, g.opacity, g.blur);
  }
  drawWebcamState(ctx, source, state, seg, transitioning);
}

const hidden = (s: WebcamRenderState): WebcamRenderState => ({ ...s, opacity: 0, scale: 0.8 });

function changed(a: WebcamOverlaySegment | null, b: WebcamOverlaySegment | null): boolean {
  if (!a && !b) return false;
  if (!a || !b) return true;
  if (a.id !== b.id || a.layout !== b.layout || a.visible !== b.visible) return true;
  if (a.layout === 'pip-custom' && b.layout === 'pip-custom') {
    const pa = a.pipConfig?.position ?? { x: 85, y: 85 };
    const pb = b.pipConfig?.position ?? { x: 85, y: 85 };
    return Math.abs(pa.x - pb.x) > 1 || Math.abs(pa.y - pb.y) > 1;
  }
  return false;
}

export interface WebcamFrameInput {
  source: Source;
  segments: readonly WebcamOverlaySegment[];
  time: number;
  area: Box;
  margin?: number;
  zoomScale: number;
  zoomRegions?: readonly ZoomRegionInput[];
  boostFactor?: number;
  motionBlur?: Partial<MotionBlurSettings> | null;
}

// The preview's webcam: remembers the segment of the last frame, so a change
// of layout morphs and an entry or exit scales, on the injected clock.
export class WebcamOverlay {
  readonly transitions: WebcamTransitionManager;
  readonly trail: WebcamMotionTrail;
  private prevSegment: WebcamOverlaySegment | null = null;
  private lastVisible: WebcamOverlaySegment | null = null;
  private currentState: WebcamRenderState | null = null;

  constructor(clock: () => number) {
    this.transitions = new WebcamTransitionManager(clock);
    this.trail = new WebcamMotionTrail(clock);
  }

  draw(ctx: CanvasRenderingContext2D, input: WebcamFrameInput): void {
    const { area, time } = input;
    const seg = input.segments.find((s) => s.startTime <= time && time < s.endTime) ?? null;
    const box = seg?.visible ? webcamRect(seg, area.x, area.y, area.width, area.height, input.margin) : null;
    const target = seg && box ? webcamStateFromRect(box, seg) : null;
    if (changed(this.prevSegment, seg)) {
      const from = this.currentState ?? (target ? hidden(target) : null);
      if (this.prevSegment && seg) {
        if (from && target) this.transitions.startTransition(target, { type: 'morph', duration: 0.3, easing: 'ease-out' });
      } else if (seg) {
        if (target) {
          this.transitions.setStateImmediate(hidden(target));
          this.transitions.startTransition(target, { type: 'scale', duration: 0.25, easing: 'ease-out' });
        }
      } else if (from) {
        this.transitions.startTransition(hidden(from), { type: 'scale', duration: 0.25, easing: 'ease-in' });
      }
      this.prevSegment = seg ? structuredClone(seg) : null;
    }
    this.transitions.tick();
    const state = this.transitions.getCurrentState();
    const transitioning = this.transitions.isTransitioning();
    if (!transitioning && target) this.currentState = target;
    else if (transitioning) this.currentState = state;
    if (seg?.visible) this.lastVisible = seg;

    const styleSeg = seg ?? this.lastVisible;
    if (!styleSeg || !(seg?.visible || (!seg && transitioning))) return;
    const boost = input.boostFactor ?? webcamZoomBoost(input.zoomScale, time, input.zoomRegions);
    const shrink = styleSeg.layout.startsWith('pip-') && styleSeg.autoResizeWithZoom !== false && boost > 0;
    const fit = <T extends Box>(b: T): T => (shrink ? shrinkPipForZoom(b, boost, styleSeg.layout) : b);

    if (transitioning) {
      if (state.width > 0 && state.height > 0) {
        const s = fit(state);
        this.trail.update(s, input.motionBlur);
        drawWebcamWithGhosts(ctx, input.source, s, styleSeg, true, this.trail.hasActiveBlur() ? this.trail.getGhostFrames() : []);
      }
      return;
    }
    if (this.trail.hasActiveBlur()) {
      if (state.width > 0 && state.height > 0) {
        const s = fit(state);
        this.trail.update(s, input.motionBlur);
        drawWebcamWithGhosts(ctx, input.source, s, styleSeg, false, this.trail.getGhostFrames());
        return;
      }
    }
    this.trail.reset();
    if (shrink && seg) {
      const b = box ? webcamStateFromRect(fit(box), seg) : null;
      if (b) drawWebcamState(ctx, input.source, b, seg, false);
      else drawWebcamDirect(ctx, input.source, seg, area, input.margin);
      return;
    }
    if (seg) drawWebcamDirect(ctx, input.source, seg, area, input.margin);
  }

  reset(): void {
    this.prevSegment = null;
    this.lastVisible = null;
    this.currentState = null;
    this.transitions.setStateImmediate({ x: 0, y: 0, width: 0, height: 0, opacity: 0, borderRadius: 0, scale: 1, rotation: 0 });
    this.trail.reset();
  }

  destroy(): void {
    this.transitions.destroy();
  }
}
