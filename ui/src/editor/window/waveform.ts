// A recorded track's waveform for the timeline: per stretch of 1/n s and per
// channel, the lowest and highest sample (both counted from 0). The file comes
// through its asset address, so a long track is never copied through the
// command bridge.
//
//   WaveformData, generateWaveform, waveformPeaks
export interface WaveformData {
  sample_rate: number;
  channels: number;
  duration_secs: number;
  samples_per_segment: number;
  peaks: [number, number][][];
}

export function waveformPeaks(channels: readonly Float32Array[], sampleRate: number, segmentsPerSecond = 100): WaveformData {
  const perSegment = Math.max(1, Math.floor(sampleRate / segmentsPerSecond));
  const frames = channels[0]?.length ?? 0;
  const count = Math.ceil(frames / perSegment);
  const peaks: [number, number][][] = [];
  for (let s = 0; s < count; s++) {
    const row: [number, number][] = [];
    for (const data of channels) {
      let min = 0;
      let max = 0;
      const end = Math.min(frames, (s + 1) * perSegment);
      for (let i = s * perSegment; i < end; i++) {
        const v = data[i]!;
        if (v < min) min = v;
        else if (v > max) max = v;
      }
      row.push([min, max]);
    }
    peaks.push(row);
  }
  return { sample_rate: sampleRate, channels: channels.length, duration_secs: sampleRate > 0 ? frames / sampleRate : 0, samples_per_segment: perSegment, peaks };
}

export async function generateWaveform(url: string, segmentsPerSecond = 100): Promise<WaveformData> {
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
