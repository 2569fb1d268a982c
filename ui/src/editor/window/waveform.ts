// A recorded track's waveform for the timeline: per stretch of 1/n s and per
// channel, the lowest and highest sample (both counted from 0). The file comes
// through its asset address, so a long track is never copied through the
// command bridge, and a WAV is read as it streams in.
//
//   WaveformData, generateWaveform, waveformPeaks
import { urlByteSource } from '../../shell/byteSource';
import { framesPerSegment, PeakAccumulator, streamWavPeaks, type PeaksResult } from '../timelineView/wavPeaks';
export type WaveformData = PeaksResult;

export function waveformPeaks(channels: readonly Float32Array[], sampleRate: number, segmentsPerSecond = 100): WaveformData {
  const frames = channels[0]?.length ?? 0;
  const peaks = new PeakAccumulator(channels.length, framesPerSegment(sampleRate, segmentsPerSecond));
  for (let i = 0; i < frames; i++) for (let c = 0; c < channels.length; c++) peaks.add(c, channels[c]![i]!);
  return peaks.finish(sampleRate);
}

// The capture's own WAVs are read as they stream in; anything else is decoded whole.
export async function generateWaveform(url: string, segmentsPerSecond = 100): Promise<WaveformData> {
  const streamed = await streamWavPeaks(await urlByteSource(url), segmentsPerSecond);
  if (streamed) return streamed;
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to fetch audio: ${response.status} ${response.statusText}`);
  const bytes = await response.arrayBuffer();
  const ctx = new AudioContext();
  try {
    const buffer = await ctx.decodeAudioData(bytes);
    const channels = Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
    return waveformPeaks(channels, buffer.sampleRate, segmentsPerSecond);
  } finally {
    await ctx.close().catch(() => undefined);
  }
}
