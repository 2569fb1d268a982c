// The video lane: the gaps between segments (a context menu removes one), one
// item per segment with its source range, speed, the audio waveforms and a grip
// at each end, and a restore button where a cut of the source can come back.
import type { PointerEvent as ReactPointerEvent, RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import type { SourceGap, VideoSegment } from '../timeline/types';
import type { WaveformData } from '../window/waveform';
import { pct, placeStyle } from './laneLayout';
import { SegmentWaveform } from './SegmentWaveform';
import { formatSourceTime } from './timelineScale';
import { ScissorsIcon } from './TimelineToolbar';

export interface LaneWaveforms {
  system: WaveformData | null;
  microphone: WaveformData | null;
  hasSystem: boolean | null;
  hasMicrophone: boolean | null;
}

export function VideoLane(p: {
  laneRef: RefObject<HTMLDivElement | null>;
  segments: readonly VideoSegment[];
  selected: readonly string[];
  duration: number;
  laneWidth: number;
  zoom: number;
  zooming: boolean;
  resizingId: string | null;
  split: boolean;
  waveforms: LaneWaveforms;
  timelineGaps: readonly { start: number; duration: number }[];
  sourceGaps: readonly SourceGap[];
  onItemClick: (e: React.MouseEvent, seg: VideoSegment) => void;
  onItemMenu: (e: React.MouseEvent, seg: VideoSegment) => void;
  onGripDown: (e: ReactPointerEvent, seg: VideoSegment, grip: 'left' | 'right') => void;
  onGapMenu: (e: React.MouseEvent, start: number, length: number) => void;
  onRestore: (gap: SourceGap) => void;
}) {
  const { t } = useTranslation();
  const { duration, laneWidth, zoom, waveforms: w } = p;
  return (
    <div className="timeline-lane video" ref={p.laneRef} data-lane="video">
      {laneWidth > 0 &&
        p.timelineGaps.map((g) => (
          <div key={`g${g.start}`} className="timeline-gap" style={{ left: `${pct(g.start, duration)}%`, width: `${pct(g.duration, duration)}%` }} onContextMenu={(e) => p.onGapMenu(e, g.start, g.duration)} />
        ))}
      {p.segments.map((seg) => {
        const isSel = p.selected.includes(seg.id);
        return (
          <div
            key={seg.id}
            className={`timeline-item video${isSel ? ' selected' : ''}`}
            data-segment-id={seg.id}
            data-segment-type="video"
            data-testid="video-item"
            style={placeStyle(seg, duration)}
            onPointerDown={(e) => e.button === 0 && e.stopPropagation()}
            onClick={(e) => p.onItemClick(e, seg)}
            onContextMenu={(e) => p.onItemMenu(e, seg)}
          >
            {!p.zooming && p.resizingId !== seg.id && (
              <>
                {w.hasSystem && w.system && <SegmentWaveform data={w.system} seg={seg} gain={seg.audio?.systemMuted ? 0 : seg.audio?.systemVolume ?? 1} colour="#14b8a6" laneWidth={laneWidth} duration={duration} zoom={zoom} />}
                {w.hasMicrophone && w.microphone && <SegmentWaveform data={w.microphone} seg={seg} gain={seg.audio?.micMuted ? 0 : seg.audio?.micVolume ?? 1} colour="#f59e0b" laneWidth={laneWidth} duration={duration} zoom={zoom} />}
              </>
            )}
            <span className="item-label">
              <FilmIcon /> {formatSourceTime(seg.sourceStart)} → {formatSourceTime(seg.sourceEnd)}
            </span>
            {seg.speed !== 1 && <span className="speed-badge">{seg.speed.toFixed(1)}x</span>}
            {p.split && <span className="split-hint"><ScissorsIcon /></span>}
            <div className="grip left" onPointerDown={(e) => p.onGripDown(e, seg, 'left')} />
            <div className="grip right" onPointerDown={(e) => p.onGripDown(e, seg, 'right')} />
          </div>
        );
      })}
      {p.sourceGaps.map((gap) => (
        <button
          key={gap.id}
          type="button"
          className="gap-restore"
          title={t('editor.timeline.restore')}
          aria-label={t('editor.timeline.restore')}
          style={{ left: `${pct(gap.timelinePosition, duration)}%` }}
          onPointerDown={(e) => e.stopPropagation()}
          onClick={() => p.onRestore(gap)}
        >
          +
        </button>
      ))}
    </div>
  );
}

function FilmIcon() {
  return (
    <svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" aria-hidden="true">
      <rect x="2" y="4" width="20" height="16" rx="2" />
      <line x1="7" y1="4" x2="7" y2="20" />
      <line x1="17" y1="4" x2="17" y2="20" />
    </svg>
  );
}
