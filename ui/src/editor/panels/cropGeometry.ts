// The crop rectangle's arithmetic, in fractions 0..1 of the captured frame: the
// ratios the crop may be held to, a handle or body drag computed from the
// rectangle at the press and the pointer's total movement, and the re-shaping
// when another ratio is chosen.
//
//   CropRect, CropHandle, CROP_RATIO_TABLE, CROP_RATIO_CHOICES, cropRatioValue
//   captureFrameRatio, fractionRatio, dragCropHandle, moveCropBody, cropForRatio, FULL_FRAME
export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type CropHandle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const CROP_HANDLES: readonly CropHandle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

export const MIN_CROP_SIZE = 0.1;
export const FULL_FRAME: Readonly<CropRect> = Object.freeze({ x: 0, y: 0, width: 1, height: 1 });

// Width over height of the output; "original" is the frame's own, null is free.
export const CROP_RATIO_TABLE: Readonly<Record<string, number | 'original' | null>> = Object.freeze({
  free: null,
  '16:9': 16 / 9,
  '9:16': 9 / 16,
  '4:3': 4 / 3,
  '3:4': 3 / 4,
  '1:1': 1,
  original: 'original',
});

export const CROP_RATIO_CHOICES = ['free', '16:9', '9:16', '4:3', '1:1'] as const;

export function cropRatioValue(choice: string | null | undefined, frameRatio: number): number | null {
  const v = CROP_RATIO_TABLE[choice ?? 'free'];
  if (v === undefined || v === null) return null;
  return v === 'original' ? frameRatio : v;
}

interface Sized {
  width: number;
  height: number;
}

// The shape of the frame the rectangle is a fraction of: the still once it is
// drawn, else the capture's own size (known as soon as the video's header is
// read, while its still may take a while), else the common 16:9.
export function captureFrameRatio(still: Sized | null | undefined, capture: Sized | null | undefined): number {
  for (const s of [still, capture]) {
    if (s && s.width > 0 && s.height > 0) return s.width / s.height;
  }
  return 16 / 9;
}

// A ratio R of pixels is R / A in fractions of a frame of ratio A.
export function fractionRatio(ratio: number | null, frameRatio: number): number | null {
  if (ratio === null || !(frameRatio > 0)) return null;
  return ratio / frameRatio;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

function withinFrame(r: CropRect, minSize: number): CropRect {
  const width = clamp(r.width, minSize, 1);
  const height = clamp(r.height, minSize, 1);
  return { x: clamp(r.x, 0, 1 - width), y: clamp(r.y, 0, 1 - height), width, height };
}

const onLeft = (h: CropHandle) => h === 'nw' || h === 'w' || h === 'sw';
const onRight = (h: CropHandle) => h === 'ne' || h === 'e' || h === 'se';
const onTop = (h: CropHandle) => h === 'nw' || h === 'n' || h === 'ne';
const onBottom = (h: CropHandle) => h === 'sw' || h === 's' || h === 'se';

// Grows a too-small rectangle along its ratio until its shorter side is the
// minimum; fixing one side after the other could leave the other below it.
function atLeastMinimum(w: number, h: number, ratio: number): [number, number] {
  if (w >= MIN_CROP_SIZE && h >= MIN_CROP_SIZE) return [w, h];
  const width = Math.max(w, h * ratio, MIN_CROP_SIZE, MIN_CROP_SIZE * ratio);
  return [width, width / ratio];
}

// `ratio` is the held width/height in fractions (see fractionRatio), or null.
// The edges opposite the handle stay where they were at the press.
export function dragCropHandle(start: CropRect, handle: CropHandle, dx: number, dy: number, ratio: number | null): CropRect {
  const left = onLeft(handle);
  const top = onTop(handle);
  const fixedRight = start.x + start.width;
  const fixedBottom = start.y + start.height;
  let { x, y, width: w, height: h } = start;
  if (left) {
    x += dx;
    w -= dx;
  } else if (onRight(handle)) w += dx;
  if (top) {
    y += dy;
    h -= dy;
  } else if (onBottom(handle)) h += dy;

  if (ratio === null || !(ratio > 0)) {
    if (left) {
      x = clamp(x, 0, fixedRight - MIN_CROP_SIZE);
      w = fixedRight - x;
    } else if (onRight(handle)) w = clamp(w, MIN_CROP_SIZE, 1 - x);
    if (top) {
      y = clamp(y, 0, fixedBottom - MIN_CROP_SIZE);
      h = fixedBottom - y;
    } else if (onBottom(handle)) h = clamp(h, MIN_CROP_SIZE, 1 - y);
    return withinFrame({ x, y, width: w, height: h }, MIN_CROP_SIZE);
  }

  const Y = ratio;
  if (handle === 'e' || handle === 'w') h = w / Y;
  else if (handle === 'n' || handle === 's') w = h * Y;
  else {
    // Of the two ways to restore the ratio, the one that moves its side less.
    const byWidth = w / Y;
    const byHeight = h * Y;
    if (Math.abs(byWidth - h) <= Math.abs(byHeight - w)) h = byWidth;
    else w = byHeight;
  }
  [w, h] = atLeastMinimum(w, h, Y);
  const roomX = left ? fixedRight : 1 - x;
  const roomY = top ? fixedBottom : 1 - y;
  if (w > roomX || h > roomY) {
    const f = Math.min(roomX / w, roomY / h);
    [w, h] = atLeastMinimum(w * f, h * f, Y);
  }
  if (left) x = fixedRight - w;
  if (top) y = fixedBottom - h;
  return withinFrame({ x, y, width: w, height: h }, 0);
}

export function moveCropBody(start: CropRect, dx: number, dy: number): CropRect {
  return withinFrame({ ...start, x: start.x + dx, y: start.y + dy }, MIN_CROP_SIZE);
}

// Re-shapes the rectangle about its centre for a newly chosen ratio (fractions).
export function cropForRatio(r: CropRect, ratio: number): CropRect {
  const B = ratio;
  let { width: w, height: h } = r;
  const inRange = (v: number) => v >= MIN_CROP_SIZE && v <= 1;
  if (inRange(w / B)) h = w / B;
  else if (inRange(h * B)) w = h * B;
  else if (B > 1) {
    w = Math.min(1, w);
    h = w / B;
  } else {
    h = Math.min(1, h);
    w = h * B;
  }
  const cx = r.x + r.width / 2;
  const cy = r.y + r.height / 2;
  return { x: clamp(cx - w / 2, 0, 1 - w), y: clamp(cy - h / 2, 0, 1 - h), width: w, height: h };
}

export function cropLabel(r: CropRect): string {
  const pct = (v: number) => Math.round(v * 100);
  return `${pct(r.x)}%, ${pct(r.y)}% - ${pct(r.width)}% x ${pct(r.height)}%`;
}
