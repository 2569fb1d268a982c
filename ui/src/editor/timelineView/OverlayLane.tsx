// A zoom or text lane: its name, its items (label shown when the lane is the
// expanded one) with a grip at each end, and whatever the caller draws under
// them (the zoom links).
import type { PointerEvent as ReactPointerEvent } from 'react';
import type { OverlaySegment } from '../timeline/types';
import { placeStyle } from './laneLayout';
import type { Lane } from './laneSelection';

interface OverlayLaneProps {
  lane: 'text' | 'zoom';
  name: string;
  expanded: boolean;
  onEnter: () => void;
  segments: readonly OverlaySegment[];
  selected: readonly string[];
  duration: number;
  pointer: boolean;
  label: (s: OverlaySegment) => string;
  faded: (s: OverlaySegment) => boolean;
  onLaneClick: (e: React.MouseEvent, lane: 'text' | 'zoom') => void;
  onItemClick: (e: React.MouseEvent, lane: 'text' | 'zoom', s: OverlaySegment) => void;
  onItemDown: (e: ReactPointerEvent, lane: Lane, s: OverlaySegment, grip?: 'left' | 'right') => void;
  onItemMenu: (e: React.MouseEvent, lane: 'text' | 'zoom', s: OverlaySegment) => void;
  children?: React.ReactNode;
}

export function OverlayLane(p: OverlayLaneProps) {
  return (
    <div
      className={`timeline-lane overlay ${p.lane}${p.expanded ? ' expanded' : ''}`}
      data-lane={p.lane}
      data-testid={`${p.lane}-lane`}
      style={{ cursor: p.pointer ? 'pointer' : 'default' }}
      onPointerEnter={p.onEnter}
      onClick={(e) => p.onLaneClick(e, p.lane)}
    >
      <span className="lane-name">{p.name}</span>
      {p.children}
      {p.segments.map((s) => (
        <div
          key={s.id}
          className={`timeline-item ${p.lane}${p.selected.includes(s.id) ? ' selected' : ''}${p.faded(s) ? ' faded' : ''}`}
          data-segment-id={s.id}
          data-segment-type={p.lane}
          data-testid={`${p.lane}-item`}
          style={placeStyle(s, p.duration)}
          onPointerDown={(e) => p.onItemDown(e, p.lane, s)}
          onClick={(e) => p.onItemClick(e, p.lane, s)}
          onContextMenu={(e) => p.onItemMenu(e, p.lane, s)}
        >
          {p.expanded && <span className="item-label">{p.label(s)}</span>}
          <div className="grip left" onPointerDown={(e) => p.onItemDown(e, p.lane, s, 'left')} />
          <div className="grip right" onPointerDown={(e) => p.onItemDown(e, p.lane, s, 'right')} />
        </div>
      ))}
    </div>
  );
}
