// The frame index of WebM clips made by Debian's FFmpeg, checked against
// FFmpeg's own packets (their checksums, times and key flags): a plain file, a
// live-style one whose segment has no length (as a browser's recorder writes
// them), VP9, the video track found behind an audio one, a long file read in
// windows; and what is not WebM.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { countedSource } from '../shell/testing/countedSource';
import { bytesSource } from './mp4Index';
import { isWebm, readWebmIndex } from './webmIndex';

let dir = '';
const clip = (name: string) => join(dir, name);

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);
}

interface Packet {
  md5: string;
  pts: number;
  key: boolean;
}

// The video packets as FFmpeg reads them: checksum, time (µs from the first), key flag.
function packets(path: string): Packet[] {
  const md5s = execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-map', '0:v', '-c', 'copy', '-f', 'framemd5', '-'])
    .toString()
    .split('\n')
    .filter((l) => l && !l.startsWith('#'))
    .map((l) => l.split(',').map((f) => f.trim())[5]!);
  const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v', '-show_entries', 'packet=pts_time,flags', '-of', 'json', path]).toString()) as {
    packets: { pts_time: string; flags: string }[];
  };
  const first = Math.min(...probe.packets.map((p) => Number(p.pts_time)));
  return probe.packets.map((p, i) => ({ md5: md5s[i]!, pts: Math.round((Number(p.pts_time) - first) * 1e6), key: p.flags.startsWith('K') }));
}

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'vantelor-webm-'));
  const picture = ['-f', 'lavfi', '-i', 'testsrc2=s=64x48:r=30:d=2'];
  ffmpeg([...picture, '-c:v', 'libvpx', '-g', '20', '-b:v', '300k', clip('plain.webm')]);
  ffmpeg(['-f', 'lavfi', '-i', 'sine=d=2', ...picture, '-map', '0:a', '-map', '1:v', '-c:a', 'libopus', '-c:v', 'libvpx', '-g', '20', '-live', '1', '-f', 'webm', clip('live.webm')]);
  ffmpeg([...picture, '-c:v', 'libvpx-vp9', '-g', '15', '-b:v', '300k', '-deadline', 'realtime', clip('vp9.webm')]);
  ffmpeg([...picture, '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip('not.mp4')]);
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=320x240:r=30:d=6', '-vf', 'noise=alls=60:allf=t', '-c:v', 'libvpx', '-deadline', 'realtime', '-b:v', '8M', '-live', '1', '-f', 'webm', clip('long.webm')]);
}, 60_000);

afterAll(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

describe('WebM frame index', () => {
  it.each([
    ['plain.webm', 'vp8'],
    ['live.webm', 'vp8'],
    ['vp9.webm', 'vp09.00.10.08'],
  ])('lists every frame of %s where FFmpeg finds it', async (name, codec) => {
    const bytes = new Uint8Array(readFileSync(clip(name)));
    const index = await readWebmIndex(bytesSource(bytes));
    const want = packets(clip(name));
    expect([index.codec, index.width, index.height]).toEqual([codec, 64, 48]);
    expect(index.samples.length).toBe(60);
    expect(index.samples.map((s) => createHash('md5').update(bytes.subarray(s.offset, s.offset + s.size)).digest('hex'))).toEqual(want.map((p) => p.md5));
    // The container keeps milliseconds.
    index.samples.forEach((s, i) => expect(Math.abs(s.pts - want[i]!.pts)).toBeLessThanOrEqual(1000));
    expect(index.samples.map((s) => s.key)).toEqual(want.map((p) => p.key));
    expect(index.samples[0]!.key).toBe(true);
    expect(index.durationUs).toBeGreaterThanOrEqual(1_990_000);
    expect(index.durationUs).toBeLessThanOrEqual(2_040_000);
  });

  it('reads a long file in windows, never whole', async () => {
    const bytes = new Uint8Array(readFileSync(clip('long.webm')));
    expect(bytes.byteLength).toBeGreaterThan(3 << 20);
    const source = countedSource(bytes);
    const index = await readWebmIndex(source);
    expect(index.samples.length).toBe(packets(clip('long.webm')).length);
    expect(source.largest).toBeLessThanOrEqual(1 << 20);
  });

  it('tells WebM from other files', async () => {
    const mp4 = new Uint8Array(readFileSync(clip('not.mp4')));
    expect(isWebm(mp4.subarray(0, 4))).toBe(false);
    expect(isWebm(new Uint8Array(readFileSync(clip('plain.webm'))).subarray(0, 4))).toBe(true);
    await expect(readWebmIndex(bytesSource(mp4))).rejects.toThrow('Not a WebM file');
    await expect(readWebmIndex(bytesSource(new Uint8Array(0)))).rejects.toThrow('Not a WebM file');
  });
});
