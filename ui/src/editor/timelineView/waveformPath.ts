// The outline of a track's waveform inside one video item: the segment's own
// stretch of peaks, thinned to the zoom level's point budget, each point's
// height the louder side of the first channel times the segment's gain.
import type { WaveformData } from '../window/waveform';
import { waveformPointBudget } from './timelineScale';

export function waveformOutline(
  waveform: WaveformData,
  sourceStart: number,
  sourceEnd: number,
  gain: number,
  itemWidth: number,
  zoomLevel: number,
): string | null {
  const rate = waveform.sample_rate / waveform.samples_per_segment;
  const from = Math.max(0, Math.floor(sourceStart * rate));
  const to = Math.min(waveform.peaks.length, Math.ceil(sourceEnd * rate));
  const count = to - from;
  if (count <= 0 || !(itemWidth > 0)) return null;
  const step = Math.max(1, Math.floor(count / waveformPointBudget(zoomLevel)));
  const points: [number, number][] = [];
  for (let i = 0; i < count; i += step) {
    const first = waveform.peaks[from + i]?.[0];
    if (!first) continue;
    const amplitude = Math.max(Math.abs(first[0]), Math.abs(first[1]));
    const height = Math.min(1, Math.max(0.02, amplitude * gain));
    points.push([(i / count) * itemWidth, 50 - height * 50]);
  }
  if (points.length < 2) return null;
  let d = `M ${points[0]![0].toFixed(1)} ${points[0]![1].toFixed(2)}`;
  for (let i = 1; i < points.length; i++) {
    const [px, py] = points[i - 1]!;
    const [x, y] = points[i]!;
    d += ` Q ${((px + x) / 2).toFixed(1)} ${py.toFixed(2)} ${x.toFixed(1)} ${y.toFixed(2)}`;
  }
  d += ` L ${points[points.length - 1]![0].toFixed(1)} 50 L ${points[0]![0].toFixed(1)} 50 Z`;
  return d;
}
