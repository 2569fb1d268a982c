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
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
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
