// One audio track's waveform inside a video item, drawn as a filled outline of
// the segment's source range at the segment's gain.
import { useMemo } from 'react';
import type { VideoSegment } from '../timeline/types';
import type { WaveformData } from '../window/waveform';
import { waveformOutline } from './waveformPath';

export function SegmentWaveform(p: { data: WaveformData; seg: VideoSegment; gain: number; colour: string; laneWidth: number; duration: number; zoom: number }) {
  const width = p.duration > 0 ? ((p.seg.endTime - p.seg.startTime) / p.duration) * p.laneWidth : 0;
  const d = useMemo(
    () => waveformOutline(p.data, p.seg.sourceStart, p.seg.sourceEnd, p.gain, Math.max(1, width), p.zoom),
    [p.data, p.seg.sourceStart, p.seg.sourceEnd, p.gain, width, p.zoom],
  );
  const id = `wave-${p.colour.slice(1)}`;
  if (!d) return null;
  return (
    <svg className="segment-waveform" viewBox={`0 0 ${Math.max(1, width)} 50`} preserveAspectRatio="none" aria-hidden="true">
      <defs>
        <linearGradient id={id} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0%" stopColor={p.colour} stopOpacity="0.9" />
          <stop offset="100%" stopColor={p.colour} stopOpacity="0.15" />
        </linearGradient>
      </defs>
      <path d={d} fill={`url(#${id})`} />
    </svg>
  );
}
