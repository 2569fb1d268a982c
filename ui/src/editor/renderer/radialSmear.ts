// The zoom's radial smear drawn with the 2D canvas: a few copies of the frame,
// each scaled about the zoom target by a little more than the one before and
// laid over the others with its share of the weight, so the average of the
// copies is the average of the points the smear passes through. The pass it
// replaces sampled those points per pixel on the GPU; on a machine without one
// that pass and the read-back of its result cost several plain frames.
//
// A point at distance r from the centre (in fractions of the video's width and
// height) is smeared over the stretch p + (p - c) * k * r * t, t from -0.5 to
// 0.5: the smear grows with the square of the distance. One scaled copy moves
// every point in proportion to its distance, so the frame is cut into rings
// about the centre, each with the scale of its middle radius; the rings are
// narrow where the smear is long, so no point lands more than three quarters
// of a pixel from where the per-pixel smear puts it.
//
//   SmearLayer, smearLayers, SmearRing, smearRings, SMEAR_TOLERANCE_PX, MAX_SMEAR_RINGS, PRECISE_FROM_STRENGTH
//   SMEAR_BAND_ROWS, ringSpans, SmearGeometry, drawRadialSmear, extendEdges, Camera, SmearPlan, smearPlan,
//   drawSmearSource, SmearPass, RadialSmearPass
import { createCanvas, context2d, type DrawingCanvas } from './canvas';
import { visiblePart, type PixelRect } from './layout';
import type { MotionBlurParams } from './motionBlur';
import { shaderSampleCount } from './motionBlur';

export interface SmearLayer {
  // Position along the smear, -0.5 .. 0.5.
  t: number;
  // The copy's opacity over the copies before it: its weight over the sum so far.
  alpha: number;
}

// The samples of the smear with their Gaussian weights, as opacities of copies
// drawn one over the other; the first, the one drawn largest, covers the whole
// frame and is opaque.
export function smearLayers(samples: number): SmearLayer[] {
  const n = shaderSampleCount(samples);
  const layers: SmearLayer[] = [];
  let total = 0;
  for (let i = 0; i < n; i++) {
    const t = i / (n - 1) - 0.5;
    const w = Math.exp(-8 * t * t);
    total += w;
    layers.push({ t, alpha: w / total });
  }
  return layers;
}

export interface SmearRing {
  // Radii in fractions of the video's size.
  inner: number;
  outer: number;
  // The radius whose smear the ring's copies are scaled for.
  radius: number;
}

// How far a point may land from its per-pixel place, in pixels of the target.
export const SMEAR_TOLERANCE_PX = 0.75;
export const MAX_SMEAR_RINGS = 32;

// Rings from rMin to rMax about the centre. A point at r in a ring scaled for
// its middle m lands k * r * |r - m| * 0.5 * L away at most (L the video's
// longer side in pixels): each ring is as wide as that allows, the tolerance
// growing where more than MAX_SMEAR_RINGS would be needed.
export function smearRings(zoomStrength: number, rMin: number, rMax: number, lengthPx: number, tolerancePx = SMEAR_TOLERANCE_PX): SmearRing[] {
  const k = Math.abs(zoomStrength);
  const lo = Math.max(0, rMin);
  if (!(rMax > lo)) return [];
  if (!(k > 0) || !(lengthPx > 0)) return [{ inner: lo, outer: rMax, radius: (lo + rMax) / 2 }];
  const build = (tol: number): SmearRing[] => {
    const rings: SmearRing[] = [];
    let a = lo;
    while (a < rMax && rings.length <= MAX_SMEAR_RINGS) {
      // Half-width h with k * (a + 2h) * h * 0.5 * L <= tol, the ring's outer point its worst.
      const c = (2 * tol) / (k * lengthPx);
      const h = (-a + Math.sqrt(a * a + 8 * c)) / 4;
      const b = Math.min(rMax, a + Math.max(2 * h, 1e-3));
      rings.push({ inner: a, outer: b, radius: (a + b) / 2 });
      a = b;
    }
    return rings;
  };
  let tol = tolerancePx;
  let rings = build(tol);
  while (rings.length > MAX_SMEAR_RINGS) {
    tol *= 1.5;
    rings = build(tol);
  }
  return rings;
}

export interface SmearGeometry {
  // The video's rectangle in the target's pixels.
  rect: { x: number; y: number; width: number; height: number };
  // The part of the target that is drawn (the visible window), in pixels.
  window: { x: number; y: number; width: number; height: number };
}

// Distances (fractions of the video's size) from the centre to the nearest and
// farthest point of the window.
function radiusRange(cx: number, cy: number, g: SmearGeometry): { min: number; max: number } {
  const { rect, window: w } = g;
  const nx = (x: number) => (x - cx) / rect.width;
  const ny = (y: number) => (y - cy) / rect.height;
  const x0 = nx(w.x);
  const x1 = nx(w.x + w.width);
  const y0 = ny(w.y);
  const y1 = ny(w.y + w.height);
  const near = (a: number, b: number) => (a <= 0 && b >= 0 ? 0 : Math.min(Math.abs(a), Math.abs(b)));
  const far = (a: number, b: number) => Math.max(Math.abs(a), Math.abs(b));
  return { min: Math.hypot(near(x0, x1), near(y0, y1)), max: Math.hypot(far(x0, x1), far(y0, y1)) };
}

// Smears at least this strong are blended at full precision.
export const PRECISE_FROM_STRENGTH = 0.25;

// Rows drawn together: every copy of every ring crossing a band is laid over
// it before the next band, so the band's pixels stay in the cache across the
// copies instead of each copy sweeping the whole frame through memory.
export const SMEAR_BAND_ROWS = 64;

// The ellipses bounding a ring, in ctx's pixels (the half-pixel each side
// makes neighbouring rings' anti-aliased edges meet).
export interface RingEllipses {
  outerX: number;
  outerY: number;
  innerX: number;
  innerY: number;
}

function ringEllipses(ring: SmearRing, rect: { width: number; height: number }): RingEllipses {
  return {
    outerX: ring.outer * rect.width + 0.5,
    outerY: ring.outer * rect.height + 0.5,
    innerX: ring.inner > 0 ? Math.max(0, ring.inner * rect.width - 0.5) : 0,
    innerY: ring.inner > 0 ? Math.max(0, ring.inner * rect.height - 0.5) : 0,
  };
}

// The column spans [from, to) of whole pixels that hold every point of the
// ring between rows y0 and y1, within columns left..right: one span, or two
// where the band crosses the ring's hole.
export function ringSpans(e: RingEllipses, cx: number, cy: number, y0: number, y1: number, left: number, right: number): Array<[number, number]> {
  const nearY = y0 <= cy && cy <= y1 ? 0 : Math.min(Math.abs(y0 - cy), Math.abs(y1 - cy));
  const farY = Math.max(Math.abs(y0 - cy), Math.abs(y1 - cy));
  if (!(nearY < e.outerY)) return [];
  const out = e.outerX * Math.sqrt(1 - (nearY / e.outerY) ** 2);
  const a = Math.max(left, Math.floor(cx - out) - 1);
  const b = Math.min(right, Math.ceil(cx + out) + 1);
  if (!(b > a)) return [];
  if (e.innerY > 0 && farY < e.innerY) {
    // Columns inside the hole on every row of the band hold none of the ring.
    const hole = e.innerX * Math.sqrt(1 - (farY / e.innerY) ** 2);
    const l = Math.ceil(cx - hole) + 1;
    const r = Math.floor(cx + hole) - 1;
    if (r > l) return ([[a, Math.min(b, l)], [Math.max(a, r), b]] as Array<[number, number]>).filter(([u, v]) => v > u);
  }
  return [[a, b]];
}

// The rings' copies onto ctx (its transform is replaced; its clip is kept),
// over the rows and columns of `area`. Coordinates are ctx's pixels: the
// source's pixel (0, 0) sits at sourceOrigin, the video's rectangle at rect.
function drawRings(
  ctx: CanvasRenderingContext2D,
  source: CanvasImageSource,
  sourceOrigin: { x: number; y: number },
  rect: { x: number; y: number; width: number; height: number },
  center: { x: number; y: number },
  area: { x: number; y: number; width: number; height: number },
  rings: readonly SmearRing[],
  layers: readonly SmearLayer[],
  zoomStrength: number,
  quality: ImageSmoothingQuality,
): void {
  const cx = rect.x + center.x * rect.width;
  const cy = rect.y + center.y * rect.height;
  const cut = rings.length > 1;
  const ellipses = rings.map((ring) => ringEllipses(ring, rect));
  const left = Math.floor(area.x);
  const right = Math.ceil(area.x + area.width);
  const top = Math.floor(area.y);
  const bottom = Math.ceil(area.y + area.height);
  ctx.save();
  // Bilinear filtering, as the per-pixel smear reads its points (the finest
  // filter sharpens copies scaled by hardly more than 1).
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = quality;
  for (let y0 = top; y0 < bottom; y0 += SMEAR_BAND_ROWS) {
    const y1 = Math.min(bottom, y0 + SMEAR_BAND_ROWS);
    rings.forEach((ring, i) => {
      const e = ellipses[i]!;
      const spans = cut ? ringSpans(e, cx, cy, y0, y1, left, right) : [[left, right] as [number, number]];
      if (!spans.length) return;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      // Whole-pixel rectangles: they cut nothing the ring's own edge keeps.
      ctx.beginPath();
      for (const [a, b] of spans) ctx.rect(a, y0, b - a, y1 - y0);
      ctx.clip();
      if (cut) {
        ctx.beginPath();
        // An ellipse: the radius is measured in fractions of width and height apart.
        ctx.ellipse(cx, cy, e.outerX, e.outerY, 0, 0, 2 * Math.PI);
        if (ring.inner > 0) ctx.ellipse(cx, cy, e.innerX, e.innerY, 0, 0, 2 * Math.PI, true);
        ctx.clip('evenodd');
      }
      for (const layer of layers) {
        // The copy that shows, at p, the source's point c + (p - c) * f.
        const f = 1 + zoomStrength * ring.radius * layer.t;
        const s = 1 / f;
        ctx.globalAlpha = layer.alpha;
        ctx.setTransform(s, 0, 0, s, cx - cx * s, cy - cy * s);
        ctx.drawImage(source, sourceOrigin.x, sourceOrigin.y);
      }
      ctx.restore();
    });
  }
  ctx.restore();
}

// Draws the smeared frame onto ctx (identity transform, already clipped to the
// video's shape). `source` holds the sharp frame as it appears in the target,
// its pixel (0, 0) at the target's (sourceOrigin.x, sourceOrigin.y).
// `area` (default: the window) limits the drawing to a part of the window
// with the rings of the whole, so parts drawn apart meet without a seam.
export function drawRadialSmear(
  ctx: CanvasRenderingContext2D,
  source: DrawingCanvas,
  sourceOrigin: { x: number; y: number },
  g: SmearGeometry,
  params: Pick<MotionBlurParams, 'center' | 'zoomStrength' | 'samples'>,
  tolerancePx = SMEAR_TOLERANCE_PX,
  area: SmearGeometry['window'] = g.window,
): void {
  const k = Math.abs(params.zoomStrength);
  const cx = g.rect.x + params.center.x * g.rect.width;
  const cy = g.rect.y + params.center.y * g.rect.height;
  const range = radiusRange(cx, cy, g);
  const rings = smearRings(params.zoomStrength, range.min, range.max, Math.max(g.rect.width, g.rect.height), tolerancePx);
  // "low" filters in a fifth less time but blends translucent copies with
  // fewer bits: 1.5-2 dB off the per-pixel smear, which only the strongest
  // smears (many rings of many copies) cannot spare.
  const quality: ImageSmoothingQuality = k >= PRECISE_FROM_STRENGTH ? 'medium' : 'low';
  drawRings(ctx, source as CanvasImageSource, sourceOrigin, g.rect, params.center, area, rings, smearLayers(params.samples), params.zoomStrength, quality);
}

// Beyond the video's edges the smear reads the edge itself (its points are
// held inside the frame): the picture's margin outside the video rectangle
// repeats the outermost row or column of pixels.
export function extendEdges(s: CanvasRenderingContext2D, canvas: DrawingCanvas, r: PixelRect, lines: { rows: DrawingCanvas; cols: DrawingCanvas }): void {
  const w = canvas.width;
  const h = canvas.height;
  const left = Math.max(0, Math.ceil(r.x));
  const top = Math.max(0, Math.ceil(r.y));
  const right = Math.min(w, Math.floor(r.x + r.width));
  const bottom = Math.min(h, Math.floor(r.y + r.height));
  if (!(right > left) || !(bottom > top)) return;
  if (left === 0 && top === 0 && right === w && bottom === h) return;
  // The edge lines are copied out first: a canvas drawn onto itself is copied
  // whole, every time.
  const { rows, cols } = lines;
  const rw = right - left;
  const ch = bottom - top;
  if (rows.width !== rw) rows.width = rw;
  if (rows.height !== 2) rows.height = 2;
  if (cols.width !== 2) cols.width = 2;
  if (cols.height !== ch) cols.height = ch;
  const rctx = context2d(rows, true, 'Failed to get motion blur 2D context');
  const cctx = context2d(cols, true, 'Failed to get motion blur 2D context');
  const src = canvas as CanvasImageSource;
  rctx.drawImage(src, left, top, rw, 1, 0, 0, rw, 1);
  rctx.drawImage(src, left, bottom - 1, rw, 1, 0, 1, rw, 1);
  cctx.drawImage(src, left, top, 1, ch, 0, 0, 1, ch);
  cctx.drawImage(src, right - 1, top, 1, ch, 1, 0, 1, ch);
  s.save();
  s.setTransform(1, 0, 0, 1, 0, 0);
  s.imageSmoothingEnabled = false;
  const R = rows as CanvasImageSource;
  const C = cols as CanvasImageSource;
  if (left > 0) s.drawImage(C, 0, 0, 1, ch, 0, top, left, ch);
  if (right < w) s.drawImage(C, 1, 0, 1, ch, right, top, w - right, ch);
  if (top > 0) {
    s.drawImage(R, 0, 0, rw, 1, left, 0, rw, top);
    if (left > 0) s.drawImage(R, 0, 0, 1, 1, 0, 0, left, top);
    if (right < w) s.drawImage(R, rw - 1, 0, 1, 1, right, 0, w - right, top);
  }
  if (bottom < h) {
    s.drawImage(R, 0, 1, rw, 1, left, bottom, rw, h - bottom);
    if (left > 0) s.drawImage(R, 0, 1, 1, 1, 0, bottom, left, h - bottom);
    if (right < w) s.drawImage(R, rw - 1, 1, 1, 1, right, bottom, w - right, h - bottom);
  }
  s.restore();
}

// Where one frame's smear is drawn from, in the target's pixels: the video's
// rectangle R, the window drawn, and the picture of the sharp frame (the
// visible part and the margin the outer copies reach into) with the camera
// that draws the video into it.
export interface SmearPlan {
  rect: { x: number; y: number; width: number; height: number };
  window: { x: number; y: number; width: number; height: number };
  // The picture's place and size in the target.
  scratch: { x: number; y: number; width: number; height: number };
  // Drawing units to the picture's pixels.
  toScratch: { sx: number; sy: number; tx: number; ty: number };
  // The source's rectangle and where it lands, in drawing units.
  part: { src: { x: number; y: number; w: number; h: number }; dest: PixelRect };
  // How far beyond a pixel the outermost copy reads, in pixels.
  reach: number;
}

// Drawing units to output pixels: the zoom's viewport stretched over the
// output, or the plain display scale.
export interface Camera {
  sx: number;
  sy: number;
  // The drawing-unit point at the output's top-left.
  x: number;
  y: number;
}

// rect and visible in drawing units; the source's rectangle src in its own pixels.
export function smearPlan(
  src: { x: number; y: number; w: number; h: number },
  rect: PixelRect,
  cam: Camera,
  visible: PixelRect,
  params: Pick<MotionBlurParams, 'center' | 'zoomStrength' | 'samples'>,
): SmearPlan | null {
  const toX = (x: number) => (x - cam.x) * cam.sx;
  const toY = (y: number) => (y - cam.y) * cam.sy;
  const R = { x: toX(rect.x), y: toY(rect.y), width: rect.width * cam.sx, height: rect.height * cam.sy };
  const shown = visiblePart({ x: 0, y: 0, w: 1, h: 1 }, rect, visible);
  if (!shown) return null;
  const d = shown.dest;
  const win = { x: toX(d.x), y: toY(d.y), width: d.width * cam.sx, height: d.height * cam.sy };
  const cx = R.x + params.center.x * R.width;
  const cy = R.y + params.center.y * R.height;
  let reach = 0;
  for (const [px, py] of [[win.x, win.y], [win.x + win.width, win.y], [win.x, win.y + win.height], [win.x + win.width, win.y + win.height]] as const) {
    const r = Math.hypot((px - cx) / R.width, (py - cy) / R.height);
    reach = Math.max(reach, Math.hypot(px - cx, py - cy) * Math.abs(params.zoomStrength) * r * 0.5);
  }
  const margin = Math.min(Math.ceil(reach) + 2, Math.ceil(0.25 * Math.max(win.width, win.height)));
  const x0 = Math.floor(win.x - margin);
  const y0 = Math.floor(win.y - margin);
  const x1 = Math.ceil(win.x + win.width + margin);
  const y1 = Math.ceil(win.y + win.height + margin);
  const inScratch = { x: cam.x + x0 / cam.sx, y: cam.y + y0 / cam.sy, width: (x1 - x0) / cam.sx, height: (y1 - y0) / cam.sy };
  const part = visiblePart(src, rect, inScratch);
  if (!part) return null;
  return {
    rect: R,
    window: win,
    scratch: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 },
    toScratch: { sx: cam.sx, sy: cam.sy, tx: -cam.x * cam.sx - x0, ty: -cam.y * cam.sy - y0 },
    part,
    reach: Math.ceil(reach) + 2,
  };
}

// The sharp frame into the plan's picture (sized to it), its margin holding
// the video's edge pixels. `rows` (the target's) limits the work to the rows a
// part of the smear reads.
export function drawSmearSource(
  s: CanvasRenderingContext2D,
  scratch: DrawingCanvas,
  source: CanvasImageSource,
  plan: SmearPlan,
  lines: { rows: DrawingCanvas; cols: DrawingCanvas },
  rows?: { from: number; to: number },
): void {
  const { scratch: box, toScratch: m, part } = plan;
  if (scratch.width !== box.width) scratch.width = box.width;
  if (scratch.height !== box.height) scratch.height = box.height;
  s.save();
  s.setTransform(1, 0, 0, 1, 0, 0);
  if (rows) {
    s.beginPath();
    s.rect(0, rows.from - box.y, box.width, rows.to - rows.from);
    s.clip();
  }
  s.clearRect(0, 0, box.width, box.height);
  s.imageSmoothingEnabled = true;
  // Bilinear, as the per-pixel smear read the frame (and the cubic filter
  // costs twice as much for a picture that is smeared anyway).
  s.imageSmoothingQuality = 'medium';
  s.setTransform(m.sx, 0, 0, m.sy, m.tx, m.ty);
  s.drawImage(source, part.src.x, part.src.y, part.src.w, part.src.h, part.dest.x, part.dest.y, part.dest.width, part.dest.height);
  const R = plan.rect;
  extendEdges(s, scratch, { x: R.x - box.x, y: R.y - box.y, width: R.width, height: R.height }, lines);
  s.restore();
}

// What the renderer hands the smear of a frame to: this pass draws it at once;
// another may draw it elsewhere (the preview lays it out over workers).
export interface SmearPass {
  // ctx: the output, clipped to the frame's shape.
  render(
    ctx: CanvasRenderingContext2D,
    source: CanvasImageSource,
    src: { x: number; y: number; w: number; h: number },
    rect: PixelRect,
    cam: Camera,
    visible: PixelRect,
    params: Pick<MotionBlurParams, 'center' | 'zoomStrength' | 'samples'>,
  ): void;
  dispose(): void;
}

// The frame's smear as the renderer draws it: the sharp frame first drawn once
// through the camera into a picture of the visible part (and of the margin the
// outer copies reach into), then smeared from that picture onto the output.
export class RadialSmearPass implements SmearPass {
  private scratch: DrawingCanvas | null = null;
  private sctx: CanvasRenderingContext2D | null = null;
  private lines: { rows: DrawingCanvas; cols: DrawingCanvas } | null = null;

  constructor(readonly tolerancePx = SMEAR_TOLERANCE_PX) {}

  render(
    ctx: CanvasRenderingContext2D,
    source: CanvasImageSource,
    src: { x: number; y: number; w: number; h: number },
    rect: PixelRect,
    cam: Camera,
    visible: PixelRect,
    params: Pick<MotionBlurParams, 'center' | 'zoomStrength' | 'samples'>,
  ): void {
    const plan = smearPlan(src, rect, cam, visible, params);
    if (!plan) return;
    this.scratch ??= createCanvas();
    this.sctx ??= context2d(this.scratch, true, 'Failed to get motion blur 2D context');
    this.lines ??= { rows: createCanvas(), cols: createCanvas() };
    drawSmearSource(this.sctx, this.scratch, source, plan, this.lines);
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    drawRadialSmear(ctx, this.scratch, { x: plan.scratch.x, y: plan.scratch.y }, { rect: plan.rect, window: plan.window }, params, this.tolerancePx);
    ctx.restore();
  }

  dispose(): void {
    if (this.scratch) this.scratch.width = this.scratch.height = 0;
    this.scratch = null;
    this.sctx = null;
    if (this.lines) this.lines.rows.width = this.lines.rows.height = this.lines.cols.width = this.lines.cols.height = 0;
    this.lines = null;
  }
}
