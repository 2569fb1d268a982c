// The click-sound track: one copy of the chosen click at every press, placed on
// the output timeline, as a 16-bit PCM WAV in the capture folder. An hour of
// stereo at 44.1 kHz is about 635 MB, so the track is rendered a piece at a
// time and each piece goes to the core as a raw body appended to the file.
//
//   CLICK_SOUND_PRESETS, CLICK_TRACK_RATE, CLICK_TRACK_CHANNELS, CLICK_TRACK_NAME
//   findClickTimes, mapClickTimesToTimeline, planClickTimes
//   wavHeader, pcm16Bytes, encodeWav16, renderClickTrack, writeClickTrack
import { CLICK_SOUNDS } from '../editor/clickSound/clickSounds';
import type { SegmentMapping } from './exportConfig';

export const CLICK_SOUND_PRESETS = CLICK_SOUNDS;
export const CLICK_TRACK_RATE = 44_100;
export const CLICK_TRACK_CHANNELS = 2;
export const CLICK_TRACK_NAME = '_click_sound_export.wav';
// Seconds of track rendered and uploaded at once: about 10 MB of PCM.
export const CLICK_PIECE_SECONDS = 60;

export interface PressSample {
  timestamp: number;
  button_pressed: boolean;
}

// Source times where the button goes down; a list that starts pressed counts its first sample.
export function findClickTimes(samples: readonly PressSample[]): number[] {
  const out: number[] = [];
  samples.forEach((s, i) => {
    const before = i > 0 ? samples[i - 1]!.button_pressed : false;
    if (s.button_pressed && !before) out.push(s.timestamp);
  });
  return out;
}

export function mapClickTimesToTimeline(times: readonly number[], mappings: readonly SegmentMapping[]): number[] {
  if (mappings.length === 0) return [...times];
  const out: number[] = [];
  for (const c of times) {
    const m = mappings.find((x) => x.sourceStart <= c && c < x.sourceEnd);
    if (!m) continue;
    const t = m.timelineStart + (c - m.sourceStart) / m.speed;
    if (t < m.timelineEnd) out.push(t);
  }
  return out.sort((a, b) => a - b);
}

// The output times that get a click, or null when the track would be silent.
export function planClickTimes(
  samples: readonly PressSample[],
  soundId: string,
  duration: number,
  mappings: readonly SegmentMapping[],
): number[] | null {
  if (soundId === 'none' || samples.length === 0 || !CLICK_SOUND_PRESETS.some((p) => p.id === soundId)) return null;
  const times = mapClickTimesToTimeline(findClickTimes(samples), mappings).filter((t) => t >= 0 && t < duration);
  return times.length ? times : null;
}

export function wavHeader(channels: number, rate: number, frames: number): Uint8Array {
  const dataSize = frames * channels * 2;
  const bytes = new Uint8Array(44);
  const v = new DataView(bytes.buffer);
  const text = (at: number, s: string) => [...s].forEach((c, k) => v.setUint8(at + k, c.charCodeAt(0)));
  text(0, 'RIFF');
  v.setUint32(4, 36 + dataSize, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  v.setUint32(16, 16, true);
  v.setUint16(20, 1, true);
  v.setUint16(22, channels, true);
  v.setUint32(24, rate, true);
  v.setUint32(28, rate * channels * 2, true);
  v.setUint16(32, channels * 2, true);
  v.setUint16(34, 16, true);
  text(36, 'data');
  v.setUint32(40, dataSize, true);
  return bytes;
}

// Interleaved little-endian samples; -1 reaches -32768 and +1 reaches 32767.
export function pcm16Bytes(channels: readonly Float32Array[], frames: number): Uint8Array {
  const n = channels.length;
  const bytes = new Uint8Array(frames * n * 2);
  const v = new DataView(bytes.buffer);
  let at = 0;
  for (let f = 0; f < frames; f++) {
    for (let c = 0; c < n; c++) {
      const x = Math.max(-1, Math.min(1, channels[c]![f] ?? 0));
      v.setInt16(at, Math.trunc(x < 0 ? x * 32768 : x * 32767), true);
      at += 2;
    }
  }
  return bytes;
}

export interface PcmBuffer {
  numberOfChannels: number;
  sampleRate: number;
  length: number;
  getChannelData(channel: number): Float32Array;
}

function channelsOf(buffer: PcmBuffer): Float32Array[] {
  return Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
}

export function encodeWav16(buffer: PcmBuffer): Uint8Array {
  const header = wavHeader(buffer.numberOfChannels, buffer.sampleRate, buffer.length);
  const body = pcm16Bytes(channelsOf(buffer), buffer.length);
  const out = new Uint8Array(header.length + body.length);
  out.set(header);
  out.set(body, header.length);
  return out;
}

export type OfflineContextFactory = (channels: number, frames: number, rate: number) => OfflineAudioContext;

export interface ClickRender {
  times: readonly number[];
  sound: AudioBuffer;
  volume: number;
  duration: number;
  pieceSeconds?: number;
  makeContext?: OfflineContextFactory;
  signal?: { aborted: boolean };
}

// Renders the track piece by piece and hands each piece's bytes, header first,
// to `sink`; a click that straddles a piece boundary is split across both.
export async function renderClickTrack(r: ClickRender, sink: (bytes: Uint8Array) => Promise<void>): Promise<void> {
  const rate = CLICK_TRACK_RATE;
  const total = Math.ceil(r.duration * rate);
  const pieceFrames = Math.max(1, Math.round((r.pieceSeconds ?? CLICK_PIECE_SECONDS) * rate));
  const make = r.makeContext ?? ((c, f, s) => new OfflineAudioContext(c, f, s));
  const soundLength = r.sound.duration;
  await sink(wavHeader(CLICK_TRACK_CHANNELS, rate, total));
  for (let first = 0; first < total; first += pieceFrames) {
    if (r.signal?.aborted) throw new Error('Export cancelled');
    const frames = Math.min(pieceFrames, total - first);
    const t0 = first / rate;
    const t1 = (first + frames) / rate;
    const ctx = make(CLICK_TRACK_CHANNELS, frames, rate);
    for (const t of r.times) {
      if (t >= t1 || t + soundLength <= t0) continue;
      const source = ctx.createBufferSource();
      source.buffer = r.sound;
      const gain = ctx.createGain();
      gain.gain.value = r.volume;
      source.connect(gain);
      gain.connect(ctx.destination);
      if (t >= t0) source.start(t - t0);
      else source.start(0, t0 - t);
    }
    const rendered = await ctx.startRendering();
    await sink(pcm16Bytes(channelsOf(rendered), frames));
  }
}

export async function decodeClickSound(url: string): Promise<AudioBuffer> {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`Failed to fetch click sound: ${res.status} ${res.statusText}`);
  const data = await res.arrayBuffer();
  const ctx = new AudioContext();
  try {
    return await ctx.decodeAudioData(data);
  } finally {
    void ctx.close();
  }
}

export type ChunkWriter = (path: string, contents: Uint8Array, append: boolean) => Promise<void>;

// Renders the track for `duration` seconds into `path`. Null when no click lands in the output.
export async function writeClickTrack(
  o: { samples: readonly PressSample[]; soundId: string; volume: number; duration: number; mappings: readonly SegmentMapping[]; path: string },
  write: ChunkWriter,
  extra: Pick<ClickRender, 'pieceSeconds' | 'makeContext' | 'signal'> = {},
): Promise<string | null> {
  const times = planClickTimes(o.samples, o.soundId, o.duration, o.mappings);
  if (!times) return null;
  const preset = CLICK_SOUND_PRESETS.find((p) => p.id === o.soundId)!;
  const sound = await decodeClickSound(preset.url);
  let first = true;
  await renderClickTrack({ times, sound, volume: o.volume, duration: o.duration, ...extra }, async (bytes) => {
    await write(o.path, bytes, !first);
    first = false;
  });
  return o.path;
}
