// The samples of a fragmented MP4 (what the recorder writes while it captures,
// and what stays when its index-first rewrite had no room or the capture was
// cut short): the movie box lists no samples, only each track's defaults
// ("trex"); every fragment's "moof" says, per track ("traf"), where its samples
// lie ("tfhd", "trun"), when they start ("tfdt") and their sizes, durations,
// flags and composition offsets. Only the fragments' headers are read, a small
// window at each box; the media data between them is skipped by its size.
//
// What a header claims is bounded by what holds it: a run's sample table by its
// box, its samples' bytes by the media box after the fragment (or the file's end
// where that box is cut short), so a damaged count costs no more than the file.
//
//   FragmentDefaults, FragmentSample, FragmentData, trackDefaults, fragmentSamples, readFragmentSamples
import type { ByteSource } from '../shell/byteSource';
import { boxAt, BoxFields, children, child, Mp4FormatError, u32 } from './mp4Boxes';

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

// The defaults of each track, from a movie box's "mvex" (given from its first byte).
export function trackDefaults(moov: Uint8Array): FragmentDefaults[] {
  const top = boxAt(moov, 0, moov.byteLength);
  if (!top || top.type !== 'moov') return [];
  if (top.end > moov.byteLength) throw new Mp4FormatError('the movie box is cut short');
  const mvex = child(moov, top, 'mvex');
  if (!mvex) return [];
  return children(moov, mvex.body, mvex.end)
    .filter((c) => c.type === 'trex')
    .map((c) => {
      const f = new BoxFields(moov, c.body, c);
      f.u32();
      return { trackId: f.u32(), sampleDescriptionIndex: f.u32(), duration: f.u32(), size: f.u32(), flags: f.u32() };
    });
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

// Where one fragment's samples may lie: from its "moof" up to `end`. Where the
// file ends inside the fragment's media data (`cutShort`, a capture stopped
// by a crash or a full disk), samples past `end` are dropped, not refused.
export interface FragmentData {
  end: number;
  cutShort: boolean;
}

const MORE_THAN_DATA = 'a fragment lists more samples than its data holds';

// The samples one "moof" gives the track `trackId`, in decode order. `moof`
// holds the box from its first byte, which lies at `moofStart` in the file;
// `tracks` are the movie box's defaults of every track; `nextDts` is where the
// previous fragment's samples ended, for a fragment without "tfdt"; `data`
// bounds where the samples' bytes may lie. Answers the samples and where this
// fragment's samples end.
export function fragmentSamples(
  moof: Uint8Array,
  moofStart: number,
  tracks: readonly FragmentDefaults[],
  trackId: number,
  nextDts: number,
  data: FragmentData,
): { samples: FragmentSample[]; nextDts: number } {
  const top = boxAt(moof, 0, moof.byteLength);
  if (!top || top.type !== 'moof' || top.end > moof.byteLength) throw new Mp4FormatError('a fragment header is cut short');
  const samples: FragmentSample[] = [];
  let dts = nextDts;
  // Without an explicit base, the first track's data starts at the moof and
  // each later one where the previous track's data ended.
  let implicitBase = moofStart;
  for (const traf of children(moof, top.body, top.end).filter((c) => c.type === 'traf')) {
    const parts = children(moof, traf.body, traf.end);
    const tfhd = parts.find((c) => c.type === 'tfhd');
    if (!tfhd) throw new Mp4FormatError('a track fragment has no header');
    const head = new BoxFields(moof, tfhd.body, tfhd);
    const flags = head.u32() & 0xffffff;
    const id = head.u32();
    const defaults = tracks.find((t) => t.trackId === id) ?? { trackId: id, sampleDescriptionIndex: 1, duration: 0, size: 0, flags: 0 };
    let base = implicitBase;
    if (flags & TFHD_BASE_DATA_OFFSET) base = head.u64();
    else if (flags & TFHD_DEFAULT_BASE_IS_MOOF) base = moofStart;
    if (flags & TFHD_SAMPLE_DESCRIPTION_INDEX) head.u32();
    const fallback = {
      duration: flags & TFHD_DEFAULT_DURATION ? head.u32() : defaults.duration,
      size: flags & TFHD_DEFAULT_SIZE ? head.u32() : defaults.size,
      flags: flags & TFHD_DEFAULT_FLAGS ? head.u32() : defaults.flags,
    };
    const mine = id === trackId;
    const tfdt = parts.find((c) => c.type === 'tfdt');
    if (mine && tfdt) {
      const t = new BoxFields(moof, tfdt.body, tfdt);
      dts = t.u32() >>> 24 === 1 ? t.u64() : t.u32();
    }
    // A run without its own offset follows on from the previous run's data.
    let dataAt = base;
    for (const trun of parts.filter((c) => c.type === 'trun')) {
      const run = new BoxFields(moof, trun.body, trun);
      const head = run.u32();
      const version = head >>> 24;
      const tflags = head & 0xffffff;
      const count = run.u32();
      if (tflags & TRUN_DATA_OFFSET) dataAt = base + run.i32();
      const firstFlags = tflags & TRUN_FIRST_SAMPLE_FLAGS ? run.u32() : null;
      const perSample = [TRUN_DURATION, TRUN_SIZE, TRUN_FLAGS, TRUN_COMPOSITION_OFFSET].filter((f) => tflags & f).length * 4;
      if (count * perSample > run.left) throw new Mp4FormatError('a fragment lists more samples than it holds');
      if (count === 0) continue;
      if (!(tflags & TRUN_SIZE) && fallback.size === 0) throw new Mp4FormatError('a fragment lists samples without a size');
      if (dataAt < moofStart) throw new Mp4FormatError("a fragment's samples lie before it");
      if (dataAt > data.end && !data.cutShort) throw new Mp4FormatError(MORE_THAN_DATA);
      const read = { run, tflags, version, firstFlags, fallback };
      if (!(tflags & TRUN_SIZE) && !mine) {
        // Another track's run of one size: only where its data ends matters.
        dataAt += count * fallback.size;
        if (dataAt > data.end && !data.cutShort) throw new Mp4FormatError(MORE_THAN_DATA);
        continue;
      }
      // Without a table the run's length is all the count says: what the data
      // holds bounds it before any sample is made.
      if (perSample === 0 && dataAt + count * fallback.size > data.end && !data.cutShort) throw new Mp4FormatError(MORE_THAN_DATA);
      const made = perSample === 0 ? Math.min(count, Math.max(0, Math.floor((data.end - dataAt) / fallback.size))) : count;
      for (let i = 0; i < made; i++) {
        const s = runSample(read, i);
        if (dataAt + s.size > data.end) {
          if (!data.cutShort) throw new Mp4FormatError(MORE_THAN_DATA);
        } else if (mine) {
          samples.push({ offset: dataAt, size: s.size, dts, cts: dts + s.shift, duration: s.duration, is_sync: (s.flags & NON_SYNC_SAMPLE) === 0 });
          dts += s.duration;
        }
        dataAt += s.size;
      }
      if (made < count) dataAt += (count - made) * fallback.size;
    }
    implicitBase = dataAt;
  }
  return { samples, nextDts: dts };
}

interface RunReading {
  run: BoxFields;
  tflags: number;
  version: number;
  firstFlags: number | null;
  fallback: { duration: number; size: number; flags: number };
}

// The `i`th sample of a run: its listed fields, else the track's defaults.
function runSample(r: RunReading, i: number): { duration: number; size: number; flags: number; shift: number } {
  const duration = r.tflags & TRUN_DURATION ? r.run.u32() : r.fallback.duration;
  const size = r.tflags & TRUN_SIZE ? r.run.u32() : r.fallback.size;
  const listedFlags = r.tflags & TRUN_FLAGS ? r.run.u32() : r.fallback.flags;
  const flags = i === 0 && r.firstFlags !== null ? r.firstFlags : listedFlags;
  // Version 0 offsets are unsigned; version 1 lets them go below the decode time.
  const shift = r.tflags & TRUN_COMPOSITION_OFFSET ? (r.version === 0 ? r.run.u32() : r.run.i32()) : 0;
  return { duration, size, flags, shift };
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
  // The box header at `pos`, its size in the file and whether it said only
  // "to the end of the file"; null where none is whole.
  const headAt = async (pos: number): Promise<{ type: string; size: number; toEnd: boolean } | null> => {
    if (pos < window.start || pos + 16 > window.start + window.bytes.byteLength) {
      window = { start: pos, bytes: await source.read(pos, HEAD_WINDOW_BYTES) };
    }
    const at = pos - window.start;
    const box = boxAt(window.bytes, at, window.bytes.byteLength);
    if (!box) return null;
    // A size of 0 runs to the end of the file, not of the window.
    const toEnd = u32(window.bytes, at) === 0;
    return { type: box.type, size: toEnd ? source.size - pos : box.end - box.start, toEnd };
  };
  // A fragment's samples lie in the media box after it; where that box is not
  // whole, or its size was never written, the file may end inside the data.
  const dataOf = async (after: number): Promise<FragmentData> => {
    const next = after + 8 <= source.size ? await headAt(after) : null;
    if (!next || (next.type === 'mdat' && next.toEnd)) return { end: source.size, cutShort: true };
    if (next.type !== 'mdat') return { end: source.size, cutShort: false };
    return after + next.size <= source.size ? { end: after + next.size, cutShort: false } : { end: source.size, cutShort: true };
  };
  for (let pos = from; pos + 8 <= source.size; ) {
    const head = await headAt(pos);
    if (!head) break;
    if (head.type === 'moof') {
      if (pos + head.size > source.size) break;
      const at = pos - window.start;
      const moof = at + head.size <= window.bytes.byteLength ? window.bytes.subarray(at, at + head.size) : await source.read(pos, head.size);
      const got = fragmentSamples(moof, pos, tracks, trackId, nextDts, await dataOf(pos + head.size));
      nextDts = got.nextDts;
      // One at a time: a fragment may hold more samples than a call takes arguments.
      for (const s of got.samples) samples.push(s);
    }
    pos += head.size;
  }
  return samples;
}
