// Peaks read from WAVs made by Debian's FFmpeg against the peaks of FFmpeg's
// own decode of the same files: 16-bit stereo and mono, 32-bit float, three
// channels (an extensible header) long enough to cross several windows, a
// header whose data length was never set; and files this reader leaves to the
// decoder.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { countedSource } from '../../shell/testing/countedSource';
import { bytesSource } from '../../shell/byteSource';
import { waveformPeaks } from '../window/waveform';
import { readWavHeader, streamWavPeaks } from './wavPeaks';

let dir = '';
const file = (name: string) => join(dir, name);
const ffmpeg = (args: string[]) => execFileSync('ffmpeg', ['-v', 'error', '-y', ...args]);

// FFmpeg's decode as 32-bit float planes.
function decoded(path: string, channels: number): Float32Array[] {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-f', 'f32le', '-acodec', 'pcm_f32le', '-'], { maxBuffer: 1 << 28 });
  const all = new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
  const frames = all.length / channels;
  return Array.from({ length: channels }, (_, c) => Float32Array.from({ length: frames }, (_, i) => all[i * channels + c]!));
}

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'vantelor-wav-'));
  const tone = (f: number, d: number) => ['-f', 'lavfi', '-i', `sine=frequency=${f}:sample_rate=48000:duration=${d}`];
  ffmpeg([...tone(440, 1.5), '-af', 'volume=0.7', '-ac', '2', '-c:a', 'pcm_s16le', file('stereo.wav')]);
  ffmpeg([...tone(660, 1.5), '-c:a', 'pcm_s16le', file('mono.wav')]);
  ffmpeg([...tone(220, 1.5), '-ac', '2', '-c:a', 'pcm_f32le', file('float.wav')]);
  ffmpeg([...tone(330, 20), '-af', 'aeval=val(0)|0.5*val(0)|-val(0):c=3c', '-c:a', 'pcm_s16le', file('three.wav')]);
  ffmpeg([...tone(440, 1), '-c:a', 'libmp3lame', file('tone.mp3')]);
}, 60_000);

afterAll(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

describe('WAV peaks read a window at a time', () => {
  it.each([
    ['stereo.wav', 2, 'pcm16'],
    ['mono.wav', 1, 'pcm16'],
    ['float.wav', 2, 'float32'],
    ['three.wav', 3, 'pcm16'],
  ])('%s gives the peaks of its decoded samples', async (name, channels, encoding) => {
    const bytes = new Uint8Array(readFileSync(file(name)));
    expect(readWavHeader(bytes.subarray(0, 4096))).toMatchObject({ channels, sampleRate: 48000, encoding });
    const source = countedSource(bytes);
    const got = await streamWavPeaks(source);
    const want = waveformPeaks(decoded(file(name), channels), 48000);
    expect(got).not.toBeNull();
    expect({ ...got!, peaks: got!.peaks.length }).toEqual({ ...want, peaks: want.peaks.length });
    got!.peaks.forEach((row, i) => row.forEach(([lo, hi], c) => {
      expect(lo).toBeCloseTo(want.peaks[i]![c]![0], 4);
      expect(hi).toBeCloseTo(want.peaks[i]![c]![1], 4);
    }));
    expect(source.largest).toBeLessThanOrEqual(4 * 1024 * 1024);
  });

  it('reads to the end of a track whose header never got its length', async () => {
    const bytes = new Uint8Array(readFileSync(file('mono.wav')));
    const format = readWavHeader(bytes)!;
    const open = bytes.slice();
    new DataView(open.buffer).setUint32(format.dataOffset - 4, 0xffffffff, true);
    expect(readWavHeader(open)!.dataBytes).toBeNull();
    expect((await streamWavPeaks(bytesSource(open)))!.peaks).toEqual((await streamWavPeaks(bytesSource(bytes)))!.peaks);
  });

  it('leaves other files to the decoder', async () => {
    expect(await streamWavPeaks(bytesSource(new Uint8Array(readFileSync(file('tone.mp3')))))).toBeNull();
    expect(readWavHeader(new Uint8Array(0))).toBeNull();
  });
});
