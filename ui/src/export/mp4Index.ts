// Where a capture's video samples lie, without reading the file whole: the
// top-level boxes are walked by their headers, only "ftyp" and "moov" are
// read, and mp4box (a general MP4 parser) turns the movie box into the video
// track's sample table (stts, ctts, stsz, stsc, stco or co64, stss) and its
// avcC. A fragmented file (a capture the disk or a crash cut short) lists its
// samples in each fragment's header instead, which mp4Fragments reads. The
// samples' bytes are then read in windows of a few MiB, in decode order, as
// the decoder needs them.
//
//   ByteSource, bytesSource, urlByteSource, Mp4Sample, Mp4Index, readMp4Index,
//   SampleWindow, planSampleWindows, SampleLoader
import { createFile, DataStream, Endianness, MP4BoxBuffer, type Sample } from 'mp4box';
import type { ByteSource } from '../shell/byteSource';
import { fourcc, Mp4FormatError, u32 } from './mp4Boxes';
import { readFragmentSamples, trackDefaults } from './mp4Fragments';
import { checkMovieBox } from './mp4MovieBox';

export { bytesSource, RANGE_PART_BYTES, urlByteSource, type ByteSource } from '../shell/byteSource';

export interface Mp4Sample {
  // Byte position and length in the file.
  offset: number;
  size: number;
  // Presentation time and length, microseconds from the first presented frame.
  pts: number;
  duration: number;
  key: boolean;
}

export interface Mp4Index {
  codec: string;
  width: number;
  height: number;
  description?: Uint8Array;
  // In decode order.
  samples: Mp4Sample[];
  durationUs: number;
}

interface TopBox {
  type: string;
  start: number;
  size: number;
}

async function topLevelBoxes(source: ByteSource, wanted: readonly string[]): Promise<TopBox[]> {
  const found: TopBox[] = [];
  let pos = 0;
  while (pos + 8 <= source.size && !wanted.every((w) => found.some((b) => b.type === w))) {
    const head = await source.read(pos, 16);
    if (head.byteLength < 8) break;
    let size = u32(head, 0);
    const type = fourcc(head, 4);
    if (size === 1) {
      if (head.byteLength < 16) throw new Mp4FormatError('a box header is cut short');
      size = u32(head, 8) * 2 ** 32 + u32(head, 12);
    } else if (size === 0) {
      size = source.size - pos;
    }
    if (size < 8 || !/^[\x20-\x7e]{4}$/.test(type)) throw new Mp4FormatError('unreadable box at ' + pos);
    found.push({ type, start: pos, size });
    pos += size;
  }
  return found;
}

function avcDescription(file: ReturnType<typeof createFile>, trackId: number): Uint8Array | undefined {
  const trak = file.getTrackById(trackId);
  for (const entry of trak.mdia.minf.stbl.stsd.entries) {
    const boxes = entry as unknown as Record<string, { write(s: DataStream): void } | undefined>;
    const box = boxes.avcC ?? boxes.hvcC;
    if (box) {
      const stream = new DataStream(undefined, 0, Endianness.BIG_ENDIAN);
      box.write(stream);
      return new Uint8Array(stream.buffer, 8);
    }
  }
  return undefined;
}

type Mp4File = ReturnType<typeof createFile>;
interface VideoTrackInfo {
  id: number;
  codec: string;
  nb_samples: number;
  timescale: number;
  video?: { width: number; height: number };
  track_width: number;
  track_height: number;
}

function parse(bytes: ArrayBuffer, onReady: (file: Mp4File, info: { isFragmented: boolean; videoTracks: VideoTrackInfo[] }) => void): Mp4File {
  const file = createFile();
  let failure: unknown = null;
  let ready = false;
  file.onError = (_module: string, message: string) => {
    failure = new Mp4FormatError(message);
  };
  file.onReady = (info) => {
    ready = true;
    onReady(file, info as unknown as { isFragmented: boolean; videoTracks: VideoTrackInfo[] });
  };
  file.appendBuffer(MP4BoxBuffer.fromArrayBuffer(bytes, 0), true);
  file.flush();
  if (failure) throw failure;
  if (!ready) throw new Mp4FormatError('no movie box');
  return file;
}

type RawSample = Pick<Sample, 'offset' | 'size' | 'cts' | 'duration' | 'is_sync'>;

function trackIndex(file: Mp4File, track: VideoTrackInfo, raw: readonly RawSample[]): Mp4Index {
  const first = raw.reduce((m, s) => Math.min(m, s.cts), Infinity);
  const samples: Mp4Sample[] = raw.map((s) => ({
    offset: s.offset,
    size: s.size,
    pts: Math.round(((s.cts - first) * 1_000_000) / track.timescale),
    duration: Math.round((s.duration * 1_000_000) / track.timescale),
    key: s.is_sync,
  }));
  return {
    codec: track.codec,
    width: track.video?.width ?? track.track_width,
    height: track.video?.height ?? track.track_height,
    description: avcDescription(file, track.id),
    samples,
    durationUs: samples.reduce((m, s) => Math.max(m, s.pts + s.duration), 0),
  };
}

interface Movie {
  file: Mp4File;
  track: VideoTrackInfo;
  fragmented: boolean;
}

// The movie box parsed (after its "ftyp"): the video track, and whether its
// samples sit in fragments after the movie box instead of in its table.
function readMovie(movie: Uint8Array): Movie {
  let result: Movie | undefined;
  parse(movie.slice().buffer, (file, info) => {
    const track = info.videoTracks[0];
    if (!track) throw new Error(NO_VIDEO_TRACK);
    result = { file, track, fragmented: info.isFragmented };
  });
  if (!result) throw new Mp4FormatError('no movie box');
  return result;
}

// The general parser answers a box it did not expect (a track without its
// media, a sample table without its chunks) by reading properties of nothing;
// that is a damaged movie box, said in this module's words.
function guarded<T>(read: () => T): T {
  try {
    return read();
  } catch (error) {
    if (error instanceof Mp4FormatError || (error instanceof Error && error.message === NO_VIDEO_TRACK)) throw error;
    throw new Mp4FormatError('the movie box is damaged', { cause: error });
  }
}

const NO_VIDEO_TRACK = 'No video track in the file';

// A finished file's table places every sample inside the file; one that does
// not is damaged (a cut-short capture is left in fragments, not here).
function insideFile<T extends { offset: number; size: number }>(samples: T[], fileSize: number): T[] {
  for (const s of samples) if (!(s.offset >= 0 && s.offset + s.size <= fileSize)) throw new Mp4FormatError('a sample lies outside the file');
  return samples;
}

// Reads the boxes before the samples, wherever the movie box sits (FFmpeg puts
// it last), and for a fragmented file each fragment's header after it.
export async function readMp4Index(source: ByteSource): Promise<Mp4Index> {
  const boxes = await topLevelBoxes(source, ['ftyp', 'moov']);
  const ftyp = boxes.find((b) => b.type === 'ftyp');
  const moov = boxes.find((b) => b.type === 'moov');
  if (!ftyp || !moov) throw new Mp4FormatError('no movie box');
  const [head, movieBytes] = await Promise.all([source.read(ftyp.start, ftyp.size), source.read(moov.start, moov.size)]);
  checkMovieBox(movieBytes, source.size);
  const both = new Uint8Array(head.byteLength + movieBytes.byteLength);
  both.set(head, 0);
  both.set(movieBytes, head.byteLength);
  const movie = guarded(() => readMovie(both));
  const listed = guarded(() => insideFile(movie.file.getTrackSamplesInfo(movie.track.id), source.size));
  if (!movie.fragmented) return guarded(() => trackIndex(movie.file, movie.track, listed));
  const tracks = trackDefaults(movieBytes);
  if (!tracks.some((d) => d.trackId === movie.track.id)) throw new Mp4FormatError('the fragmented track has no defaults');
  // The movie box may list the first samples itself; the fragments follow on.
  const last = listed[listed.length - 1];
  const fragments = await readFragmentSamples(source, moov.start + moov.size, tracks, movie.track.id, last ? last.dts + last.duration : 0);
  const raw: RawSample[] = listed;
  return guarded(() => trackIndex(movie.file, movie.track, listed.length === 0 ? fragments : raw.concat(fragments)));
}

// A run of samples, in decode order, read with one request.
export interface SampleWindow {
  first: number;
  end: number;
  offset: number;
  length: number;
}

export const SAMPLE_WINDOW_BYTES = 4 * 1024 * 1024;

// Consecutive samples share a window while their bytes follow on within the
// limit; a sample larger than the limit gets a window of its own.
export function planSampleWindows(samples: readonly Pick<Mp4Sample, 'offset' | 'size'>[], limit = SAMPLE_WINDOW_BYTES): SampleWindow[] {
  const windows: SampleWindow[] = [];
  let w: SampleWindow | null = null;
  for (let i = 0; i < samples.length; i++) {
    const s = samples[i]!;
    const end = s.offset + s.size;
    if (w && s.offset >= w.offset && Math.max(end, w.offset + w.length) - w.offset <= limit) {
      w.end = i + 1;
      w.length = Math.max(w.length, end - w.offset);
      continue;
    }
    w = { first: i, end: i + 1, offset: s.offset, length: s.size };
    windows.push(w);
  }
  return windows;
}

// The samples' bytes, window by window, with the next window read ahead.
export class SampleLoader {
  private readonly windows: SampleWindow[];
  private readonly cache = new Map<number, Promise<Uint8Array>>();

  constructor(private readonly source: ByteSource, private readonly samples: readonly Mp4Sample[], limit = SAMPLE_WINDOW_BYTES) {
    this.windows = planSampleWindows(samples, limit);
  }

  private windowOf(i: number): number {
    let lo = 0;
    let hi = this.windows.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.windows[mid]!.first <= i) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  private load(k: number): Promise<Uint8Array> {
    let p = this.cache.get(k);
    if (!p) {
      const w = this.windows[k]!;
      p = this.source.read(w.offset, w.length);
      this.cache.set(k, p);
    }
    return p;
  }

  async sample(i: number): Promise<Uint8Array> {
    const k = this.windowOf(i);
    const bytes = this.load(k);
    // Keep this window and the next; older ones go.
    if (k + 1 < this.windows.length) this.load(k + 1).catch(() => {});
    for (const key of this.cache.keys()) if (key !== k && key !== k + 1) this.cache.delete(key);
    const data = await bytes;
    const s = this.samples[i]!;
    const at = s.offset - this.windows[k]!.offset;
    if (at + s.size > data.byteLength) throw new Error('The video file ends inside a sample');
    return data.subarray(at, at + s.size);
  }
}
