// StackBlur: a triangle-weighted blur in two passes whose cost does not grow
// with the radius (running sums of the entering and leaving halves). Colours
// are weighted by alpha so that transparent edges do not darken the result.
//
//   stackBlurRGBA (pixels in place), blurCanvasInPlace

function blurLine(src: Float64Array, dst: Float64Array, start: number, step: number, length: number, radius: number): void {
  const div = (radius + 1) * (radius + 1);
  const at = (i: number, c: number) => src[start + Math.min(length - 1, Math.max(0, i)) * step * 4 + c]!;
  for (let c = 0; c < 4; c++) {
    let sum = 0;
    let sumIn = 0;
    let sumOut = 0;
    for (let j = -radius; j <= radius; j++) sum += (radius + 1 - Math.abs(j)) * at(j, c);
    for (let k = 1; k <= radius + 1; k++) sumIn += at(k, c);
    for (let k = -radius; k <= 0; k++) sumOut += at(k, c);
    for (let i = 0; i < length; i++) {
      dst[start + i * step * 4 + c] = sum / div;
      sum += sumIn - sumOut;
      sumIn += at(i + radius + 2, c) - at(i + 1, c);
      sumOut += at(i + 1, c) - at(i - radius, c);
    }
  }
}

export function stackBlurRGBA(pixels: Uint8ClampedArray, width: number, height: number, radius: number): void {
  const r = Math.floor(radius);
  if (!(r >= 1) || width <= 0 || height <= 0) return;
  const n = width * height;
  const a = new Float64Array(n * 4);
  for (let i = 0; i < n; i++) {
    const alpha = pixels[i * 4 + 3]!;
    a[i * 4] = pixels[i * 4]! * alpha;
    a[i * 4 + 1] = pixels[i * 4 + 1]! * alpha;
    a[i * 4 + 2] = pixels[i * 4 + 2]! * alpha;
    a[i * 4 + 3] = alpha;
  }
  const b = new Float64Array(n * 4);
  for (let y = 0; y < height; y++) blurLine(a, b, y * width * 4, 1, width, r);
  for (let x = 0; x < width; x++) blurLine(b, a, x * 4, width, height, r);
  for (let i = 0; i < n; i++) {
    const alpha = a[i * 4 + 3]!;
    pixels[i * 4 + 3] = Math.round(alpha);
    for (let c = 0; c < 3; c++) pixels[i * 4 + c] = alpha > 0 ? Math.round(a[i * 4 + c]! / alpha) : 0;
  }
}

export function blurCanvasInPlace(canvas: HTMLCanvasElement | OffscreenCanvas, radius: number): void {
  if (!(radius >= 1)) return;
  const ctx = canvas.getContext('2d') as CanvasRenderingContext2D | null;
  if (!ctx || canvas.width <= 0 || canvas.height <= 0) return;
  const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
  stackBlurRGBA(image.data, canvas.width, canvas.height, radius);
  ctx.putImageData(image, 0, 0);
}
