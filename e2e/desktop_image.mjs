// What a user sees of the screen, read back from screenshots: the X server's
// pixels of a rectangle, written as a PNG and decoded here, and the boxes of
// pixels of one colour in them (a button, a thumbnail, a card).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

// 8-bit RGB or RGBA PNGs, as ImageMagick writes them, into RGB rows.
export function decodePng(png) {
  if (png.toString('latin1', 1, 4) !== 'PNG') throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, colourType = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs are read');
      colourType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType} is not read here`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) {
    rgb[j] = rows[i];
    rgb[j + 1] = rows[i + 1];
    rgb[j + 2] = rows[i + 2];
  }
  return { width, height, rgb };
}

// The screen's pixels inside `box` (screen coordinates), saved to `file`. A box
// inside one window (`box.window`, that window's id and origin) is read from that
// window alone, which costs a fraction of reading the whole screen.
export function grab(box, file) {
  const from = box.window ?? { id: 'root', x: 0, y: 0 };
  const crop = `${box.width}x${box.height}+${box.x - from.x}+${box.y - from.y}`;
  // A window gone before import looks would leave it waiting for a click: bounded.
  execFileSync('import', ['-window', from.id, '-crop', crop, '+repage', `PNG24:${file}`], { stdio: 'ignore', timeout: 20000 });
  const image = decodePng(readFileSync(file));
  if (image.width !== box.width || image.height !== box.height) {
    throw new Error(`${file}: the screenshot is ${image.width}×${image.height}, the window ${box.width}×${box.height}`);
  }
  return { ...image, x: box.x, y: box.y, file };
}

// The part `region` (image coordinates) of a screenshot, placed on the screen
// where it is; a region reaching past the image is refused.
export function crop(image, region) {
  const { x, y, width, height } = region;
  if (x < 0 || y < 0 || x + width > image.width || y + height > image.height) {
    throw new Error(`${width}×${height}+${x}+${y} is not inside the ${image.width}×${image.height} screenshot`);
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; row++) {
    const from = ((y + row) * image.width + x) * 3;
    image.rgb.copy(rgb, row * width * 3, from, from + width * 3);
  }
  return { width, height, rgb, x: image.x + x, y: image.y + y, file: image.file };
}

export function pixel(image, x, y) {
  const i = (Math.round(y) * image.width + Math.round(x)) * 3;
  return [image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]];
}

export const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

// The pixels of `image` inside `region` (image coordinates, default all) for which
// `match([r, g, b])` holds, as 4-connected blobs, largest first: each its box and centre.
export function blobs(image, match, region = {}) {
  const x0 = Math.max(0, region.x ?? 0), y0 = Math.max(0, region.y ?? 0);
  const x1 = Math.min(image.width, x0 + (region.width ?? image.width)), y1 = Math.min(image.height, y0 + (region.height ?? image.height));
  const w = image.width;
  const mask = new Uint8Array(w * image.height);
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = (y * w + x) * 3;
      if (match([image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]])) mask[y * w + x] = 1;
    }
  }
  const found = [];
  const stack = [];
  for (let start = 0; start < mask.length; start++) {
    if (mask[start] !== 1) continue;
    let left = Infinity, top = Infinity, right = -1, bottom = -1, size = 0;
    mask[start] = 2;
    stack.push(start);
    while (stack.length) {
      const p = stack.pop();
      const x = p % w, y = (p - x) / w;
      size++;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
      for (const q of [x > 0 ? p - 1 : -1, x < w - 1 ? p + 1 : -1, p - w, p + w]) {
        if (q >= 0 && q < mask.length && mask[q] === 1) {
          mask[q] = 2;
          stack.push(q);
        }
      }
    }
    found.push({ x: left, y: top, width: right - left + 1, height: bottom - top + 1, size, cx: (left + right) / 2, cy: (top + bottom) / 2 });
  }
  return found.sort((a, b) => b.size - a.size);
}
