// Paths shared by the frame, the webcam and the text box.
//
//   roundedRect, squirclePath, ellipsePath

type PathTarget = CanvasRenderingContext2D | Path2D;

// Four straight edges and four quadratic corners whose control point is the
// corner itself; the radius never exceeds half a side.
export function roundedRect(ctx: PathTarget, x: number, y: number, w: number, h: number, r: number): void {
  const radius = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.moveTo(x + radius, y);
  ctx.lineTo(x + w - radius, y);
  ctx.quadraticCurveTo(x + w, y, x + w, y + radius);
  ctx.lineTo(x + w, y + h - radius);
  ctx.quadraticCurveTo(x + w, y + h, x + w - radius, y + h);
  ctx.lineTo(x + radius, y + h);
  ctx.quadraticCurveTo(x, y + h, x, y + h - radius);
  ctx.lineTo(x, y + radius);
  ctx.quadraticCurveTo(x, y, x + radius, y);
  ctx.closePath();
}

export const SQUIRCLE_EXPONENT = 4.5;
export const SQUIRCLE_POINTS = 101;

export function squirclePoints(x: number, y: number, w: number, h: number): { x: number; y: number }[] {
  const a = w / 2;
  const b = h / 2;
  const cx = x + a;
  const cy = y + b;
  const e = 2 / SQUIRCLE_EXPONENT;
  const points = [];
  for (let i = 0; i < SQUIRCLE_POINTS; i++) {
    const t = (2 * Math.PI * i) / (SQUIRCLE_POINTS - 1);
    const c = Math.cos(t);
    const s = Math.sin(t);
    points.push({ x: cx + a * Math.sign(c) * Math.abs(c) ** e, y: cy + b * Math.sign(s) * Math.abs(s) ** e });
  }
  return points;
}

export function squirclePath(ctx: PathTarget, x: number, y: number, w: number, h: number): void {
  squirclePoints(x, y, w, h).forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
  ctx.closePath();
}

export function ellipsePath(ctx: PathTarget, x: number, y: number, w: number, h: number): void {
  ctx.moveTo(x + w, y + h / 2);
  ctx.ellipse(x + w / 2, y + h / 2, Math.max(0, w / 2), Math.max(0, h / 2), 0, 0, 2 * Math.PI);
  ctx.closePath();
}
