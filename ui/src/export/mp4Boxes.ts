// The box structure of an MP4 read from bytes in memory: a header (size, type,
// perhaps a 64-bit size), then the body up to the size. A box whose size does
// not fit the box that holds it is damage, answered with this module's text;
// every field read is bounded by the box it belongs to, so a damaged count or
// size never reads past it.
//
//   Box, Mp4FormatError, u32, i32, u64, fourcc, boxAt, children, child, BoxFields
export class Mp4FormatError extends Error {
  constructor(what: string, options?: ErrorOptions) {
    super('Not an MP4 file: ' + what, options);
    this.name = 'Mp4FormatError';
  }
}

export interface Box {
  type: string;
  start: number;
  // Where the body begins (after the size, the type and any 64-bit size).
  body: number;
  end: number;
}

export const u32 = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
export const i32 = (b: Uint8Array, at: number) => (b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!;
export const u64 = (b: Uint8Array, at: number) => u32(b, at) * 2 ** 32 + u32(b, at + 4);
export const fourcc = (b: Uint8Array, at: number) => String.fromCharCode(b[at]!, b[at + 1]!, b[at + 2]!, b[at + 3]!);

// A box header at `at` in `b`, or null where no header fits before `end`. A
// size of 0 runs to `end`; the box itself may still run past `end` (a file
// cut short), which the caller decides about.
export function boxAt(b: Uint8Array, at: number, end: number): Box | null {
  if (at + 8 > end) return null;
  let size = u32(b, at);
  let body = at + 8;
  if (size === 1) {
    if (at + 16 > end) return null;
    size = u64(b, at + 8);
    body = at + 16;
  } else if (size === 0) {
    size = end - at;
  }
  if (size < body - at) throw new Mp4FormatError('unreadable box at ' + at);
  return { type: fourcc(b, at + 4), start: at, body, end: at + size };
}

// The boxes inside `from`..`to`. Fewer than 8 bytes left over end the list (a
// writer's padding); a box that runs past its holder is damage.
export function children(b: Uint8Array, from: number, to: number): Box[] {
  const out: Box[] = [];
  for (let at = from; ; ) {
    const box = boxAt(b, at, to);
    if (!box) break;
    if (box.end > to) throw new Mp4FormatError(`the box "${printable(box.type)}" at ${at} runs past the box that holds it`);
    out.push(box);
    at = box.end;
  }
  return out;
}

export const child = (b: Uint8Array, parent: Box, type: string) => children(b, parent.body, parent.end).find((c) => c.type === type);

const printable = (type: string) => type.replace(/[^\x20-\x7e]/g, '?');

// Big-endian fields one after another, none past the end of their box.
export class BoxFields {
  constructor(
    private readonly b: Uint8Array,
    public at: number,
    private readonly box: Box,
  ) {}
  private take(n: number): number {
    if (this.at + n > this.box.end) throw new Mp4FormatError(`the box "${printable(this.box.type)}" at ${this.box.start} is cut short`);
    this.at += n;
    return this.at - n;
  }
  u32(): number {
    return u32(this.b, this.take(4));
  }
  i32(): number {
    return i32(this.b, this.take(4));
  }
  u64(): number {
    return u64(this.b, this.take(8));
  }
  u8(): number {
    return this.b[this.take(1)]!;
  }
  // Bytes the box has left.
  get left(): number {
    return this.box.end - this.at;
  }
}
