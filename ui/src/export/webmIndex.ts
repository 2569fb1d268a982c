// Where a WebM's video frames lie, in the same index the MP4 reader decodes
// from: older captures keep their webcam as the recorder wrote it, a WebM. The
// file is walked element by element (EBML: an id, a length, the body) with
// reads of a window at a time; only the track's header and each block's first
// bytes are looked at, so a long webcam file is never held whole. The
// recorder's files leave the segment's and the clusters' lengths unknown, so
// such an element ends where an element that can't be its child begins.
//
//   isWebm, readWebmIndex
import type { ByteSource, Mp4Index, Mp4Sample } from './mp4Index';

const EBML = 0x1a45dfa3;
const SEGMENT = 0x18538067;
const INFO = 0x1549a966;
const TIMECODE_SCALE = 0x2ad7b1;
const DURATION = 0x4489;
const TRACKS = 0x1654ae6b;
const TRACK_ENTRY = 0xae;
const TRACK_NUMBER = 0xd7;
const TRACK_TYPE = 0x83;
const CODEC_ID = 0x86;
const CODEC_PRIVATE = 0x63a2;
const DEFAULT_DURATION = 0x23e383;
const VIDEO = 0xe0;
const PIXEL_WIDTH = 0xb0;
const PIXEL_HEIGHT = 0xba;
const CLUSTER = 0x1f43b675;
const CLUSTER_TIMECODE = 0xe7;
const SIMPLE_BLOCK = 0xa3;
const BLOCK_GROUP = 0xa0;
const BLOCK = 0xa1;
const REFERENCE_BLOCK = 0xfb;
// What may follow a cluster of unknown length at the segment's level.
const SEGMENT_CHILDREN = new Set([CLUSTER, INFO, TRACKS, 0x114d9b74, 0x1c53bb6b, 0x1254c367, 0x1043a770, 0x1941a469]);
const CLUSTER_CHILDREN = new Set([CLUSTER_TIMECODE, SIMPLE_BLOCK, BLOCK_GROUP, 0xa7, 0xab, 0x5854]);

const WINDOW_BYTES = 1 << 20;
const VIDEO_TRACK = 1;

export function isWebm(head: Uint8Array): boolean {
  return head.byteLength >= 4 && head[0] === 0x1a && head[1] === 0x45 && head[2] === 0xdf && head[3] === 0xa3;
}

interface Element {
  id: number;
  // Where the body starts and ends; `end` is null for an unknown length.
  start: number;
  end: number | null;
}

// Reads through a window of the file, refilled as the walk moves on.
class Cursor {
  private base = 0;
  private bytes: Uint8Array = new Uint8Array(0);

  constructor(private readonly source: ByteSource) {}

  get size(): number {
    return this.source.size;
  }

  async at(pos: number, length: number): Promise<Uint8Array> {
    if (pos < this.base || pos + length > this.base + this.bytes.byteLength) {
      this.base = pos;
      this.bytes = await this.source.read(pos, Math.max(length, WINDOW_BYTES));
    }
    return this.bytes.subarray(pos - this.base, pos - this.base + length);
  }
}

// A variable-length number: its length from the first byte's leading zeros.
function vint(b: Uint8Array, at: number, keepMarker: boolean): { value: number; length: number; unknown: boolean } | null {
  const first = b[at];
  if (first === undefined || first === 0) return null;
  let length = 1;
  while (!(first & (0x80 >> (length - 1)))) length++;
  if (at + length > b.byteLength) return null;
  let value = keepMarker ? first : first & (0xff >> length);
  let allOnes = value === 0xff >> length;
  for (let i = 1; i < length; i++) {
    value = value * 256 + b[at + i]!;
    if (b[at + i] !== 0xff) allOnes = false;
  }
  return { value, length, unknown: !keepMarker && allOnes };
}

async function readElement(c: Cursor, pos: number): Promise<Element | null> {
  if (pos >= c.size) return null;
  const head = await c.at(pos, Math.min(12, c.size - pos));
  const id = vint(head, 0, true);
  if (!id || id.length > 4) return null;
  const size = vint(head, id.length, false);
  if (!size) return null;
  const start = pos + id.length + size.length;
  return { id: id.value, start, end: size.unknown ? null : start + size.value };
}

const uint = (b: Uint8Array) => b.reduce((v, x) => v * 256 + x, 0);
function float(b: Uint8Array): number {
  const view = new DataView(b.buffer, b.byteOffset, b.byteLength);
  return b.byteLength === 4 ? view.getFloat32(0) : b.byteLength === 8 ? view.getFloat64(0) : 0;
}

// The elements of a body held in memory, each with its bytes.
function childrenOf(whole: Uint8Array): { id: number; body: Uint8Array }[] {
  const out: { id: number; body: Uint8Array }[] = [];
  let at = 0;
  while (at < whole.byteLength) {
    const id = vint(whole, at, true);
    const size = id && vint(whole, at + id.length, false);
    if (!id || !size) break;
    const start = at + id.length + size.length;
    out.push({ id: id.value, body: whole.subarray(start, Math.min(whole.byteLength, start + size.value)) });
    at = start + size.value;
  }
  return out;
}

async function bodyOf(c: Cursor, e: Element): Promise<Uint8Array> {
  if (e.end === null) throw new Error('Not a readable WebM file: a header of unknown length');
  return (await c.at(e.start, Math.min(e.end, c.size) - e.start)).slice();
}

interface VideoTrack {
  number: number;
  codecId: string;
  codecPrivate?: Uint8Array;
  width: number;
  height: number;
  frameNs: number;
}

function videoTrack(tracks: Uint8Array): VideoTrack | null {
  for (const entry of childrenOf(tracks)) {
    if (entry.id !== TRACK_ENTRY) continue;
    const t: VideoTrack = { number: 0, codecId: '', width: 0, height: 0, frameNs: 0 };
    let type = 0;
    for (const f of childrenOf(entry.body)) {
      if (f.id === TRACK_NUMBER) t.number = uint(f.body);
      else if (f.id === TRACK_TYPE) type = uint(f.body);
      else if (f.id === CODEC_ID) t.codecId = new TextDecoder().decode(f.body).replace(/\0+$/, '');
      else if (f.id === CODEC_PRIVATE) t.codecPrivate = f.body.slice();
      else if (f.id === DEFAULT_DURATION) t.frameNs = uint(f.body);
      else if (f.id === VIDEO) {
        for (const v of childrenOf(f.body)) {
          if (v.id === PIXEL_WIDTH) t.width = uint(v.body);
          else if (v.id === PIXEL_HEIGHT) t.height = uint(v.body);
        }
      }
    }
    if (type === VIDEO_TRACK) return t;
  }
  return null;
}

const hex2 = (n: number) => n.toString(16).padStart(2, '0');

// The decoder's codec text (and its description) for the track's codec.
function decoderCodec(t: VideoTrack): { codec: string; description?: Uint8Array } {
  const p = t.codecPrivate;
  switch (t.codecId) {
    case 'V_VP8':
      return { codec: 'vp8' };
    case 'V_VP9':
      return { codec: 'vp09.00.10.08' };
    case 'V_AV1':
      return { codec: 'av01.0.04M.08', ...(p && p.byteLength > 0 ? { description: p } : {}) };
    case 'V_MPEG4/ISO/AVC':
      // With a configuration record the frames are length-prefixed; without one
      // they carry their own parameter sets.
      if (p && p.byteLength >= 4) return { codec: `avc1.${hex2(p[1]!)}${hex2(p[2]!)}${hex2(p[3]!)}`, description: p };
      return { codec: 'avc1.640028' };
    default:
      throw new Error(`Unsupported WebM video codec: ${t.codecId || 'none'}`);
  }
}

interface Block {
  offset: number;
  size: number;
  ns: number;
  key: boolean;
}

// A block's frame: after the track number, the time relative to the cluster and the flags.
function blockFrame(head: Uint8Array, start: number, end: number, clusterTicks: number, scale: number, simple: boolean): { track: number; block: Block } | null {
  const track = vint(head, 0, false);
  if (!track || head.byteLength < track.length + 3) return null;
  const rel = new DataView(head.buffer, head.byteOffset + track.length, 2).getInt16(0);
  const flags = head[track.length + 2]!;
  if (flags & 0x06) throw new Error('Not a readable WebM file: laced video frames');
  const offset = start + track.length + 3;
  return { track: track.value, block: { offset, size: end - offset, ns: (clusterTicks + rel) * scale, key: simple ? (flags & 0x80) !== 0 : true } };
}

// Walks the segment's clusters, handing each frame of any track to `take`.
async function walkClusters(c: Cursor, from: number, to: number, scale: number, take: (track: number, b: Block) => void): Promise<void> {
  let pos = from;
  while (pos < to) {
    const e = await readElement(c, pos);
    if (!e) break;
    if (e.id !== CLUSTER) {
      if (e.end === null) break;
      pos = e.end;
      continue;
    }
    const clusterEnd = Math.min(e.end ?? to, to);
    let ticks = 0;
    let at = e.start;
    while (at < clusterEnd) {
      const child = await readElement(c, at);
      if (!child) {
        at = clusterEnd;
        break;
      }
      // A cluster of unknown length ends at the next element of the segment's level.
      if (e.end === null && !CLUSTER_CHILDREN.has(child.id) && SEGMENT_CHILDREN.has(child.id)) break;
      const childEnd = Math.min(child.end ?? clusterEnd, clusterEnd);
      if (child.id === CLUSTER_TIMECODE) {
        ticks = uint(await c.at(child.start, childEnd - child.start));
      } else if (child.id === SIMPLE_BLOCK) {
        const f = blockFrame(await c.at(child.start, Math.min(12, childEnd - child.start)), child.start, childEnd, ticks, scale, true);
        if (f) take(f.track, f.block);
      } else if (child.id === BLOCK_GROUP) {
        const parts = childrenOf(await bodyOf(c, { ...child, end: childEnd }));
        const block = parts.find((p) => p.id === BLOCK);
        // The parts are views of the group's body, so their offsets are within it.
        const start = block ? child.start + block.body.byteOffset : 0;
        const f = block && blockFrame(block.body, start, start + block.body.byteLength, ticks, scale, false);
        if (f) take(f.track, { ...f.block, key: !parts.some((p) => p.id === REFERENCE_BLOCK) });
      }
      at = childEnd;
    }
    pos = at;
  }
}

// The index of the first video track, times in microseconds from its first shown frame.
export async function readWebmIndex(source: ByteSource): Promise<Mp4Index> {
  const c = new Cursor(source);
  const head = await readElement(c, 0);
  if (!head || head.id !== EBML || head.end === null) throw new Error('Not a WebM file');
  const segment = await readElement(c, head.end);
  if (!segment || segment.id !== SEGMENT) throw new Error('Not a WebM file: no segment');
  const segmentEnd = Math.min(segment.end ?? c.size, c.size);
  let scale = 1_000_000;
  let durationNs = 0;
  let track: VideoTrack | null = null;
  const blocks: Block[] = [];
  let pos = segment.start;
  while (pos < segmentEnd) {
    const e = await readElement(c, pos);
    if (!e) break;
    if (e.id === INFO) {
      const info = childrenOf(await bodyOf(c, e));
      const s = info.find((f) => f.id === TIMECODE_SCALE);
      if (s) scale = uint(s.body) || scale;
      const d = info.find((f) => f.id === DURATION);
      if (d) durationNs = float(d.body) * scale;
    } else if (e.id === TRACKS) {
      track = videoTrack(await bodyOf(c, e));
    } else if (e.id === CLUSTER) {
      if (!track) throw new Error('No video track in the file');
      const wanted = track.number;
      await walkClusters(c, pos, segmentEnd, scale, (n, b) => n === wanted && blocks.push(b));
      break;
    }
    if (e.end === null) break;
    pos = e.end;
  }
  if (!track) throw new Error('No video track in the file');
  return indexOfBlocks(track, blocks, durationNs);
}

function indexOfBlocks(track: VideoTrack, blocks: Block[], durationNs: number): Mp4Index {
  const first = blocks.reduce((m, b) => Math.min(m, b.ns), Infinity);
  const byTime = blocks.map((b, i) => ({ i, ns: b.ns })).sort((a, b) => a.ns - b.ns);
  const frameUs = track.frameNs > 0 ? track.frameNs / 1000 : 1_000_000 / 30;
  const durations = new Array<number>(blocks.length).fill(frameUs);
  for (let k = 0; k + 1 < byTime.length; k++) durations[byTime[k]!.i] = Math.max(1, (byTime[k + 1]!.ns - byTime[k]!.ns) / 1000);
  const samples: Mp4Sample[] = blocks.map((b, i) => ({
    offset: b.offset,
    size: b.size,
    pts: Math.round((b.ns - first) / 1000),
    duration: Math.round(durations[i]!),
    key: b.key,
  }));
  const last = byTime.length > 0 ? samples[byTime[byTime.length - 1]!.i]! : null;
  const walked = last ? last.pts + last.duration : 0;
  const stated = durationNs > 0 ? Math.round((durationNs - (Number.isFinite(first) ? first : 0)) / 1000) : 0;
  return { ...decoderCodec(track), width: track.width, height: track.height, samples, durationUs: Math.max(walked, stated) };
}
