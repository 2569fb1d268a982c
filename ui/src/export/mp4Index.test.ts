// The sample table of clips made by Debian's FFmpeg against ffprobe's own
// packet list: B-frames (ctts), the movie box first or last, 64-bit chunk
// offsets (co64), key frames (stss), fragmented files as the recorder writes
// them while capturing and as a cut-short capture leaves them; only the boxes
// before the samples (or the fragments' headers) are read; windows of sample
// bytes; what is not an MP4.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { bytesSource, planSampleWindows, readMp4Index, SampleLoader, type ByteSource } from './mp4Index';

let dir = '';
const clip = (name: string) => join(dir, name);

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);
}

interface Packet {
  pos: number;
  size: number;
  pts: number;
  key: boolean;
}

// ffprobe's packets in file (decode) order, pts in microseconds from the first
// shown (from its ticks, as printed seconds are rounded).
function probePackets(path: string): Packet[] {
  const out = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v', '-show_entries', 'packet=pts,size,pos,flags:stream=time_base', '-of', 'json', path]).toString();
  const probed = JSON.parse(out) as { packets: { pts: number; size: string; pos: string; flags: string }[]; streams: { time_base: string }[] };
  const [num, den] = probed.streams[0]!.time_base.split('/').map(Number) as [number, number];
  const first = Math.min(...probed.packets.map((p) => p.pts));
  return probed.packets.map((p) => ({ pos: Number(p.pos), size: Number(p.size), pts: Math.round(((p.pts - first) * 1e6 * num) / den), key: p.flags.startsWith('K') }));
}

const u32 = (b: Buffer, at: number) => b.readUInt32BE(at);

// The same file with its "stco" rewritten as "co64" (the movie box is last, so
// the samples do not move); every box around it grows by the added bytes.
function withCo64(file: Buffer): Buffer {
  const containers = new Set(['moov', 'trak', 'mdia', 'minf', 'stbl']);
  const rewrite = (b: Buffer): Buffer => {
    const parts: Buffer[] = [];
    for (let at = 0; at < b.length; ) {
      const size = u32(b, at);
      const type = b.toString('latin1', at + 4, at + 8);
      const box = b.subarray(at, at + size);
      if (containers.has(type)) {
        const inner = rewrite(box.subarray(8));
        const head = Buffer.alloc(8);
        head.writeUInt32BE(inner.length + 8, 0);
        head.write(type, 4, 'latin1');
        parts.push(head, inner);
      } else if (type === 'stco') {
        const count = u32(box, 12);
        const out = Buffer.alloc(16 + count * 8);
        out.writeUInt32BE(out.length, 0);
        out.write('co64', 4, 'latin1');
        box.copy(out, 8, 8, 16);
        for (let i = 0; i < count; i++) out.writeBigUInt64BE(BigInt(u32(box, 16 + i * 4)), 16 + i * 8);
        parts.push(out);
      } else {
        parts.push(box);
      }
      at += size;
    }
    return Buffer.concat(parts);
  };
  return rewrite(file);
}

// A source over a file that counts what was read.
function countingSource(bytes: Uint8Array): ByteSource & { read: ByteSource['read']; readBytes: () => number } {
  const inner = bytesSource(bytes);
  let total = 0;
  return {
    size: inner.size,
    async read(offset, length) {
      const got = await inner.read(offset, length);
      total += got.byteLength;
      return got;
    },
    readBytes: () => total,
  };
}

// The recorder's flags while it captures.
const RECORDER_FRAGMENTS = ['-movflags', '+frag_keyframe+empty_moov+default_base_moof', '-frag_duration', '1000000'];

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'vantelor-mp4-'));
  // libx264's defaults give B-frames, so presentation and decode order differ.
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=30:d=3', '-c:v', 'libx264', '-g', '30', '-pix_fmt', 'yuv420p', clip('bframes.mp4')]);
  ffmpeg(['-i', clip('bframes.mp4'), '-c', 'copy', '-movflags', '+faststart', clip('faststart.mp4')]);
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=30:d=2', '-c:v', 'libx264', '-tune', 'zerolatency', '-g', '20', '-pix_fmt', 'yuv420p', clip('plain.mp4')]);
  ffmpeg(['-i', clip('bframes.mp4'), '-c', 'copy', '-movflags', 'frag_keyframe+empty_moov', clip('fragmented.mp4')]);
  const co64 = withCo64(readFileSync(clip('bframes.mp4')));
  if (!co64.includes('co64') || co64.includes('stco')) throw new Error('the co64 fixture was not made');
  writeFileSync(clip('co64.mp4'), co64);
  ffmpeg(['-i', clip('bframes.mp4'), '-c', 'copy', ...RECORDER_FRAGMENTS, clip('recorder.mp4')]);
  // Noise keeps the frames large, as a screen's are next to these headers.
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=30:d=4,noise=alls=40:allf=t', '-c:v', 'libx264', '-g', '15', '-pix_fmt', 'yuv420p', ...RECORDER_FRAGMENTS, clip('large.mp4')]);
  // Encodes and copies: well under a second alone, far longer on a loaded machine.
}, 180_000);

afterAll(() => rmSync(dir, { recursive: true, force: true }));

describe('MP4 sample table', () => {
  it.each(['bframes.mp4', 'faststart.mp4', 'plain.mp4', 'co64.mp4', 'fragmented.mp4', 'recorder.mp4'])('%s: every sample where ffprobe finds it', async (name) => {
    const bytes = readFileSync(clip(name));
    const index = (await readMp4Index(bytesSource(bytes)))!;
    const want = probePackets(clip(name));
    expect(index.samples.map((s) => ({ pos: s.offset, size: s.size, pts: s.pts, key: s.key }))).toEqual(want);
    expect([index.codec.startsWith('avc1.'), index.width, index.height]).toEqual([true, 320, 180]);
    // avcC: version 1, then the profile the codec string names.
    expect(index.description?.[0]).toBe(1);
    expect(index.codec.slice(5, 7).toUpperCase()).toBe(index.description![1]!.toString(16).padStart(2, '0').toUpperCase());
    const last = want.reduce((m, p) => Math.max(m, p.pts), 0);
    expect(index.durationUs).toBeGreaterThan(last);
  });

  it('keeps B-frames in decode order with their later presentation times', async () => {
    const index = (await readMp4Index(bytesSource(readFileSync(clip('bframes.mp4')))))!;
    const pts = index.samples.map((s) => s.pts);
    expect(pts).not.toEqual([...pts].sort((a, b) => a - b));
    expect(index.samples.filter((s) => s.key).map((s) => s.pts)).toEqual([0, 1_000_000, 2_000_000]);
  });

  it('reads only the boxes before the samples, wherever the movie box is', async () => {
    for (const name of ['bframes.mp4', 'faststart.mp4']) {
      const bytes = readFileSync(clip(name));
      const source = countingSource(bytes);
      await readMp4Index(source);
      expect(source.readBytes()).toBeLessThan(bytes.byteLength / 4);
    }
  });

  it('reads a fragmented file by its fragments\' headers alone', async () => {
    const bytes = readFileSync(clip('large.mp4'));
    const source = countingSource(bytes);
    const index = await readMp4Index(source);
    expect(index.samples.map((s) => ({ pos: s.offset, size: s.size, pts: s.pts, key: s.key }))).toEqual(probePackets(clip('large.mp4')));
    expect(source.readBytes()).toBeLessThan(bytes.byteLength / 4);
    expect(index.durationUs).toBe(4_000_000);
  });

  it('keeps the whole fragments of a file cut short inside one', async () => {
    const bytes = readFileSync(clip('recorder.mp4'));
    const whole = (await readMp4Index(bytesSource(bytes))).samples;
    // Cut inside the last fragment's samples, then inside its header.
    const lastKey = whole.map((s, i) => (s.key ? i : -1)).filter((i) => i >= 0).pop()!;
    const moofOfLast = bytes.lastIndexOf(Buffer.from('moof')) - 4;
    for (const cut of [whole[lastKey + 3]!.offset + 5, moofOfLast + 20]) {
      const got = (await readMp4Index(bytesSource(bytes.subarray(0, cut)))).samples;
      const kept = cut > whole[lastKey]!.offset ? whole.filter((s) => s.offset + s.size <= cut) : whole.slice(0, lastKey);
      expect(got).toEqual(kept);
      expect(got.length).toBeGreaterThanOrEqual(lastKey);
    }
  });

  it('refuses what is not an MP4', async () => {
    await expect(readMp4Index(bytesSource(new TextEncoder().encode('this is not a video file at all')))).rejects.toThrow(/Not an MP4 file/);
    await expect(readMp4Index(bytesSource(new Uint8Array(0)))).rejects.toThrow(/Not an MP4 file/);
  });
});

describe('sample windows', () => {
  it('joins samples that follow on, up to the limit; a large sample stands alone', () => {
    const s = (offset: number, size: number) => ({ offset, size });
    expect(planSampleWindows([s(0, 10), s(10, 10), s(20, 10), s(30, 100), s(130, 5)], 40)).toEqual([
      { first: 0, end: 3, offset: 0, length: 30 },
      { first: 3, end: 4, offset: 30, length: 100 },
      { first: 4, end: 5, offset: 130, length: 5 },
    ]);
    // A sample before the window's start begins a new one.
    expect(planSampleWindows([s(100, 10), s(50, 10)], 1000).map((w) => w.first)).toEqual([0, 1]);
  });

  it('hands out each sample\'s bytes as ffprobe places them', async () => {
    const bytes = readFileSync(clip('bframes.mp4'));
    const index = (await readMp4Index(bytesSource(bytes)))!;
    const loader = new SampleLoader(bytesSource(bytes), index.samples, 4096);
    for (const i of [0, 1, 17, index.samples.length - 1, 3]) {
      const s = index.samples[i]!;
      expect(Buffer.from(await loader.sample(i)).equals(bytes.subarray(s.offset, s.offset + s.size))).toBe(true);
    }
  });
});

// A seeded generator, so a failing mutation can be found again.
function mulberry32(seed: number): () => number {
  let a = seed;
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The file with the 32-bit word `at` bytes after the first `type` set to `value`.
function withWord(file: Buffer, type: string, at: number, value: number): Buffer {
  const out = Buffer.from(file);
  const where = out.indexOf(type, 0, 'latin1');
  if (where < 0) throw new Error(`no ${type} in the fixture`);
  out.writeUInt32BE(value >>> 0, where + at);
  return out;
}

const MODULE_TEXT = /^(Not an MP4 file: |No video track in the file)/;

describe('damaged files', () => {
  // The general parser prints a line for each box it cannot read; here that is every case.
  beforeEach(() => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  // Box fields named by their place after the type: a full box's counts follow its version and flags.
  const movieDamage: [string, string, string, number, number][] = [
    ['a sample size table claiming 4 G samples of one size', 'faststart.mp4', 'stsz', 8, 0xffffffff],
    ['a sample size table whose count outruns its box', 'faststart.mp4', 'stsz', 12, 0x7fffffff],
    ['a chunk offset table whose count outruns its box', 'faststart.mp4', 'stco', 8, 0x7fffffff],
    ['a time table whose count outruns its box', 'faststart.mp4', 'stts', 8, 0x7fffffff],
    ['a chunk table whose count outruns its box', 'faststart.mp4', 'stsc', 8, 0x7fffffff],
    ['a sync table whose count outruns its box', 'faststart.mp4', 'stss', 8, 0x7fffffff],
    ['a composition table whose count outruns its box', 'faststart.mp4', 'ctts', 8, 0x7fffffff],
    ['a description table whose count outruns its box', 'faststart.mp4', 'stsd', 8, 0x7fffffff],
    ['a track without a sample table', 'faststart.mp4', 'stbl', 0, 0x78787878],
    ['a track without media', 'faststart.mp4', 'mdia', 0, 0x78787878],
    ['a chunk offset past the end of the file', 'faststart.mp4', 'stco', 12, 0x7fffff00],
    ['a movie box larger than its file', 'faststart.mp4', 'moov', -4, 0x7fffff00],
    ['a track box larger than the movie box', 'faststart.mp4', 'trak', -4, 0x7fffff00],
    ['a fragmented track without defaults', 'recorder.mp4', 'trex', 8, 77],
  ];
  it.each(movieDamage)('refuses %s with its own text', async (_name, name, type, at, value) => {
    const bytes = withWord(readFileSync(clip(name)), type, at, value);
    await expect(readMp4Index(bytesSource(bytes))).rejects.toThrow(MODULE_TEXT);
  });

  // Random words written over the headers of a file with its index first and
  // of one in fragments: every outcome is an index or the module's own text.
  it.each(['faststart.mp4', 'recorder.mp4'])('%s: a hundred random damages end in an index or its own text', async (name) => {
    const file = readFileSync(clip(name));
    const headers = name === 'recorder.mp4' ? file.indexOf('mdat', 0, 'latin1') + 200 : file.indexOf('mdat', 0, 'latin1');
    const random = mulberry32(0x5eed);
    const odd: string[] = [];
    for (let i = 0; i < 100; i++) {
      const bytes = Buffer.from(file);
      const at = Math.floor(random() * (headers - 4));
      const pick = random();
      const value = pick < 0.3 ? 0xffffffff : pick < 0.5 ? 0 : pick < 0.6 ? 0x80000000 : Math.floor(random() * 2 ** 32);
      bytes.writeUInt32BE(value, at);
      try {
        const index = await readMp4Index(bytesSource(bytes));
        for (const s of index.samples) if (!(s.offset >= 0 && s.offset + s.size <= bytes.length)) odd.push(`${at}=${value}: a sample outside the file`);
      } catch (error) {
        if (!(error instanceof Error) || !MODULE_TEXT.test(error.message)) odd.push(`${at}=${value}: ${String(error)}`);
      }
    }
    expect(odd).toEqual([]);
    // A hundred whole parses: well under a second on a quiet machine, but a busy
    // two-core runner must not fail them on the default five seconds.
  }, 30_000);
});

