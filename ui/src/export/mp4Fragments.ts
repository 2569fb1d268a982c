// The samples of a fragmented MP4 (what the recorder writes while it captures,
// and what stays when its index-first rewrite had no room or the capture was
// cut short): the movie box lists no samples, only each track's defaults
// ("trex"); every fragment's "moof" says, per track ("traf"), where its samples
// lie ("tfhd", "trun"), when they start ("tfdt") and their sizes, durations,
// flags and composition offsets. Only the fragments' headers are read, a small
// window at each box; the media data between them is skipped by its size.
//
//   FragmentDefaults, FragmentSample, trackDefaults, fragmentSamples, readFragmentSamples
import type { ByteSource } from '../shell/byteSource';

export interface FragmentDefaults {
  trackId: number;
  sampleDescriptionIndex: number;
  duration: number;
  size: number;
  flags: number;
}

// A sample in the track's timescale; the same fields the movie box's table gives.
export interface FragmentSample {
  offset: number;
  size: number;
  dts: number;
  cts: number;
  duration: number;
  is_sync: boolean;
}

interface Box {
  type: string;
  start: number;
  // Where the body begins (after the size, the type and any 64-bit size).
  body: number;
  end: number;
}

const u32 = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
const i32 = (b: Uint8Array, at: number) => (b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!;
const u64 = (b: Uint8Array, at: number) => u32(b, at) * 2 ** 32 + u32(b, at + 4);
const fourcc = (b: Uint8Array, at: number) => String.fromCharCode(b[at]!, b[at + 1]!, b[at + 2]!, b[at + 3]!);

// A box header at `at` in `b`, or null where none fits before `end`.
function boxAt(b: Uint8Array, at: number, end: number): Box | null {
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
  if (size < body - at) throw new Error('Not an MP4 file: unreadable box at ' + at);
  return { type: fourcc(b, at + 4), start: at, body, end: at + size };
}

function children(b: Uint8Array, from: number, to: number): Box[] {
  const out: Box[] = [];
  for (let at = from; ; ) {
    const box = boxAt(b, at, to);
    if (!box || box.end > to) break;
    out.push(box);
    at = box.end;
  }
  return out;
}

const child = (b: Uint8Array, parent: Box, type: string) => children(b, parent.body, parent.end).find((c) => c.type === type);

// The defaults of each track, from a movie box's "mvex" (given from its first byte).
export function trackDefaults(moov: Uint8Array): FragmentDefaults[] {
  const top = boxAt(moov, 0, moov.byteLength);
  if (!top || top.type !== 'moov') return [];
  const mvex = child(moov, top, 'mvex');
  if (!mvex) return [];
  return children(moov, mvex.body, mvex.end)
    .filter((c) => c.type === 'trex' && c.body + 24 <= c.end)
    .map((c) => ({
      trackId: u32(moov, c.body + 4),
      sampleDescriptionIndex: u32(moov, c.body + 8),
      duration: u32(moov, c.body + 12),
      size: u32(moov, c.body + 16),
      flags: u32(moov, c.body + 20),
    }));
}

// A sample that others depend on is one a decoder may start at.
const NON_SYNC_SAMPLE = 0x10000;

const TFHD_BASE_DATA_OFFSET = 0x1;
const TFHD_SAMPLE_DESCRIPTION_INDEX = 0x2;
const TFHD_DEFAULT_DURATION = 0x8;
const TFHD_DEFAULT_SIZE = 0x10;
const TFHD_DEFAULT_FLAGS = 0x20;
const TFHD_DEFAULT_BASE_IS_MOOF = 0x20000;

const TRUN_DATA_OFFSET = 0x1;
const TRUN_FIRST_SAMPLE_FLAGS = 0x4;
const TRUN_DURATION = 0x100;
const TRUN_SIZE = 0x200;
const TRUN_FLAGS = 0x400;
const TRUN_COMPOSITION_OFFSET = 0x800;

// Reads big-endian fields one after another.
class Fields {
  constructor(
    private readonly b: Uint8Array,
    public at: number,
  ) {}
  u32(): number {
    this.at += 4;
    return u32(this.b, this.at - 4);
  }
  i32(): number {
    this.at += 4;
    return i32(this.b, this.at - 4);
  }
  u64(): number {
    this.at += 8;
    return u64(this.b, this.at - 8);
  }
}

// The samples one "moof" gives the track `trackId`, in decode order. `moof`
// holds the box from its first byte, which lies at `moofStart` in the file;
// `tracks` are the movie box's defaults of every track; `nextDts` is where the
// previous fragment's samples ended, for a fragment without "tfdt". Answers
// the samples and where this fragment's samples end.
export function fragmentSamples(
  moof: Uint8Array,
  moofStart: number,
  tracks: readonly FragmentDefaults[],
  trackId: number,
  nextDts: number,
): { samples: FragmentSample[]; nextDts: number } {
  const top = boxAt(moof, 0, moof.byteLength);
  if (!top || top.type !== 'moof' || top.end > moof.byteLength) throw new Error('Not an MP4 file: a fragment header is cut short');
  const samples: FragmentSample[] = [];
  let dts = nextDts;
  // Without an explicit base, the first track's data starts at the moof and
  // each later one where the previous track's data ended.
  let implicitBase = moofStart;
  for (const traf of children(moof, top.body, top.end).filter((c) => c.type === 'traf')) {
    const parts = children(moof, traf.body, traf.end);
    const tfhd = parts.find((c) => c.type === 'tfhd');
    if (!tfhd) continue;
    const head = new Fields(moof, tfhd.body);
    const flags = head.u32() & 0xffffff;
    const id = head.u32();
    const defaults = tracks.find((t) => t.trackId === id) ?? { trackId: id, sampleDescriptionIndex: 1, duration: 0, size: 0, flags: 0 };
    let base = implicitBase;
    if (flags & TFHD_BASE_DATA_OFFSET) base = head.u64();
    else if (flags & TFHD_DEFAULT_BASE_IS_MOOF) base = moofStart;
    if (flags & TFHD_SAMPLE_DESCRIPTION_INDEX) head.u32();
    const fallbackDuration = flags & TFHD_DEFAULT_DURATION ? head.u32() : defaults.duration;
    const fallbackSize = flags & TFHD_DEFAULT_SIZE ? head.u32() : defaults.size;
    const fallbackFlags = flags & TFHD_DEFAULT_FLAGS ? head.u32() : defaults.flags;
    const mine = id === trackId;
    const tfdt = parts.find((c) => c.type === 'tfdt');
    if (mine && tfdt) dts = moof[tfdt.body] === 1 ? u64(moof, tfdt.body + 4) : u32(moof, tfdt.body + 4);
    // A run without its own offset follows on from the previous run's data.
    let dataAt = base;
    for (const trun of parts.filter((c) => c.type === 'trun')) {
      const run = new Fields(moof, trun.body);
      const version = moof[trun.body]!;
      const tflags = run.u32() & 0xffffff;
      const count = run.u32();
      if (tflags & TRUN_DATA_OFFSET) dataAt = base + run.i32();
      const firstFlags = tflags & TRUN_FIRST_SAMPLE_FLAGS ? run.u32() : null;
      const perSample = [TRUN_DURATION, TRUN_SIZE, TRUN_FLAGS, TRUN_COMPOSITION_OFFSET].filter((f) => tflags & f).length * 4;
      if (run.at + count * perSample > trun.end) throw new Error('Not an MP4 file: a fragment lists more samples than it holds');
      for (let i = 0; i < count; i++) {
        const duration = tflags & TRUN_DURATION ? run.u32() : fallbackDuration;
        const size = tflags & TRUN_SIZE ? run.u32() : fallbackSize;
        const listedFlags = tflags & TRUN_FLAGS ? run.u32() : fallbackFlags;
        const sampleFlags = i === 0 && firstFlags !== null ? firstFlags : listedFlags;
        // Version 0 offsets are unsigned; version 1 lets them go below the decode time.
        const shift = tflags & TRUN_COMPOSITION_OFFSET ? (version === 0 ? run.u32() : run.i32()) : 0;
        if (mine) {
          samples.push({ offset: dataAt, size, dts, cts: dts + shift, duration, is_sync: (sampleFlags & NON_SYNC_SAMPLE) === 0 });
          dts += duration;
        }
        dataAt += size;
      }
    }
    implicitBase = dataAt;
  }
  return { samples, nextDts: dts };
}

// Enough for a fragment header of a few hundred samples and the media box's
// header after it, in one read.
const HEAD_WINDOW_BYTES = 16 * 1024;

// Every sample of the track `trackId` in the fragments from `from` on (where the movie
// box ends), decode times from `firstDts` where a fragment gives none. A file
// cut short inside a fragment keeps the samples whose bytes are all there.
export async function readFragmentSamples(
  source: ByteSource,
  from: number,
  tracks: readonly FragmentDefaults[],
  trackId: number,
  firstDts = 0,
): Promise<FragmentSample[]> {
  const samples: FragmentSample[] = [];
  let nextDts = firstDts;
  let window: { start: number; bytes: Uint8Array } = { start: 0, bytes: new Uint8Array(0) };
  // The box header at `pos`, its size in the file; null where none is whole.
  const headAt = async (pos: number): Promise<{ type: string; size: number } | null> => {
    if (pos < window.start || pos + 16 > window.start + window.bytes.byteLength) {
      window = { start: pos, bytes: await source.read(pos, HEAD_WINDOW_BYTES) };
    }
    const at = pos - window.start;
    const box = boxAt(window.bytes, at, window.bytes.byteLength);
    if (!box) return null;
    // A size of 0 runs to the end of the file, not of the window.
    const size = u32(window.bytes, at) === 0 ? source.size - pos : box.end - box.start;
    return { type: box.type, size };
  };
  for (let pos = from; pos + 8 <= source.size; ) {
    const head = await headAt(pos);
    if (!head) break;
    if (head.type === 'moof') {
      if (pos + head.size > source.size) break;
      const at = pos - window.start;
      const moof = at + head.size <= window.bytes.byteLength ? window.bytes.subarray(at, at + head.size) : await source.read(pos, head.size);
      const got = fragmentSamples(moof, pos, tracks, trackId, nextDts);
      nextDts = got.nextDts;
      samples.push(...got.samples);
    }
    pos += head.size;
  }
  return samples.filter((s) => s.offset + s.size <= source.size);
}
