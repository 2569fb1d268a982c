// A recorded track's peaks read straight from its WAV, a window at a time:
// the capture's tracks are 16-bit PCM (or 32-bit float) WAVs, so their samples
// need no decoder. Only the peaks are kept, never the samples, so a track of
// an hour costs what its peaks cost, where decoding it whole would take the
// whole track as 32-bit samples at once (230 MB for ten minutes of stereo).
//
//   WavFormat, readWavHeader, PeakAccumulator, framesPerSegment, streamWavPeaks
import type { ByteSource } from '../../shell/byteSource';
export interface WavFormat {
  channels: number;
  sampleRate: number;
  // 16-bit integers or 32-bit floats.
  encoding: 'pcm16' | 'float32';
  dataOffset: number;
  // Bytes of samples; null when the header's length is unset (a track still being written).
  dataBytes: number | null;
}

const PCM = 1;
const FLOAT = 3;
const EXTENSIBLE = 0xfffe;

const tag = (b: DataView, at: number) => String.fromCharCode(b.getUint8(at), b.getUint8(at + 1), b.getUint8(at + 2), b.getUint8(at + 3));

// The format and where the samples start, from the file's first bytes; null for
// anything this reader does not take (the caller decodes those instead).
export function readWavHeader(head: Uint8Array): WavFormat | null {
  const b = new DataView(head.buffer, head.byteOffset, head.byteLength);
  if (head.byteLength < 12 || tag(b, 0) !== 'RIFF' || tag(b, 8) !== 'WAVE') return null;
  let at = 12;
  let format: Omit<WavFormat, 'dataOffset' | 'dataBytes'> | null = null;
  while (at + 8 <= head.byteLength) {
    const id = tag(b, at);
    const size = b.getUint32(at + 4, true);
    const body = at + 8;
    if (id === 'fmt ' && body + 16 <= head.byteLength) {
      let code = b.getUint16(body, true);
      const channels = b.getUint16(body + 2, true);
      const sampleRate = b.getUint32(body + 4, true);
      const bits = b.getUint16(body + 14, true);
      if (code === EXTENSIBLE && size >= 40 && body + 26 <= head.byteLength) code = b.getUint16(body + 24, true);
      const encoding = code === PCM && bits === 16 ? 'pcm16' : code === FLOAT && bits === 32 ? 'float32' : null;
      if (!encoding || channels < 1 || sampleRate < 1) return null;
      format = { channels, sampleRate, encoding };
    } else if (id === 'data') {
      if (!format) return null;
      const unset = size === 0 || size === 0xffffffff;
      return { ...format, dataOffset: body, dataBytes: unset ? null : size };
    }
    at = body + size + (size & 1);
  }
  return null;
}

export interface PeaksResult {
  sample_rate: number;
  channels: number;
  duration_secs: number;
  samples_per_segment: number;
  peaks: [number, number][][];
}

// Per stretch of `perSegment` frames and per channel, the lowest and highest
// sample, both counted from 0; fed frame by frame in any number of pieces.
export class PeakAccumulator {
  private readonly peaks: [number, number][][] = [];
  private row: [number, number][];
  private filled = 0;
  private frames = 0;

  constructor(private readonly channels: number, private readonly perSegment: number) {
    this.row = this.freshRow();
  }

  private freshRow(): [number, number][] {
    return Array.from({ length: this.channels }, () => [0, 0] as [number, number]);
  }

  // One frame's value for channel c; channels come in order, one frame after another.
  add(c: number, v: number): void {
    const cell = this.row[c]!;
    if (v < cell[0]) cell[0] = v;
    else if (v > cell[1]) cell[1] = v;
    if (c === this.channels - 1) {
      this.frames++;
      if (++this.filled === this.perSegment) {
        this.peaks.push(this.row);
        this.row = this.freshRow();
        this.filled = 0;
      }
    }
  }

  finish(sampleRate: number): PeaksResult {
    if (this.filled > 0) {
      this.peaks.push(this.row);
      this.row = this.freshRow();
      this.filled = 0;
    }
    return {
      sample_rate: sampleRate,
      channels: this.channels,
      duration_secs: sampleRate > 0 ? this.frames / sampleRate : 0,
      samples_per_segment: this.perSegment,
      peaks: this.peaks,
    };
  }
}

export function framesPerSegment(sampleRate: number, segmentsPerSecond: number): number {
  return Math.max(1, Math.floor(sampleRate / segmentsPerSecond));
}

const HEAD_BYTES = 64 * 1024;
const WINDOW_BYTES = 4 * 1024 * 1024;

// The peaks of a WAV read window by window; null when the file is not a WAV
// this reader takes.
export async function streamWavPeaks(source: ByteSource, segmentsPerSecond = 100): Promise<PeaksResult | null> {
  const format = readWavHeader(await source.read(0, Math.min(HEAD_BYTES, source.size)));
  if (!format) return null;
  const width = format.encoding === 'pcm16' ? 2 : 4;
  const frameBytes = width * format.channels;
  const available = source.size - format.dataOffset;
  const total = Math.max(0, Math.min(format.dataBytes ?? available, available));
  const end = format.dataOffset + total - (total % frameBytes);
  const peaks = new PeakAccumulator(format.channels, framesPerSegment(format.sampleRate, segmentsPerSecond));
  const channels = format.channels;
  // Windows hold whole frames: their length is a multiple of the frame's.
  const step = WINDOW_BYTES - (WINDOW_BYTES % frameBytes);
  for (let at = format.dataOffset; at < end; at += step) {
    const bytes = await source.read(at, Math.min(step, end - at));
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength - (bytes.byteLength % frameBytes));
    const n = view.byteLength;
    if (width === 2) {
      for (let i = 0; i < n; i += frameBytes) for (let c = 0; c < channels; c++) peaks.add(c, view.getInt16(i + 2 * c, true) / 32768);
    } else {
      for (let i = 0; i < n; i += frameBytes) for (let c = 0; c < channels; c++) peaks.add(c, view.getFloat32(i + 4 * c, true));
    }
  }
  return peaks.finish(format.sampleRate);
}
