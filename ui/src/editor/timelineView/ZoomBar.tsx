// The zoom bar under the lanes: the thumb shows the part in view; dragging it
// scrolls, a press on the track centres it there, a double click zooms out.
import { useRef, type PointerEvent as ReactPointerEvent } from 'react';
import { followPointer } from './pointerGesture';
import { thumbDragRatio, trackPressRatio } from './timelineScroll';

export function ZoomBar(p: { level: number; ratio: number; thumb: { width: number; left: number }; onApply: (level: number, ratio: number) => void }) {
  const track = useRef<HTMLDivElement>(null);
  const onThumbDown = (e: ReactPointerEvent) => {
    e.stopPropagation();
    const el = track.current;
    if (!el) return;
    const start = e.clientX;
    const startRatio = p.ratio;
    const move = (ev: PointerEvent) => {
      const next = thumbDragRatio(startRatio, ev.clientX - start, el.clientWidth, p.thumb.width);
      if (next !== null) p.onApply(p.level, next);
    };
    followPointer(move);
  };
  const onTrackDown = (e: ReactPointerEvent) => {
    const el = track.current;
    if (!el) return;
    const at = ((e.clientX - el.getBoundingClientRect().left) / el.clientWidth) * 100;
    p.onApply(p.level, trackPressRatio(at, p.thumb.width));
  };
  return (
    <div className="timeline-zoombar" onDoubleClick={() => p.onApply(1, 0)}>
      <div className="zoombar-track" ref={track} onPointerDown={onTrackDown}>
        <div className="zoombar-thumb" style={{ width: `${p.thumb.width}%`, left: `${p.thumb.left}%` }} onPointerDown={onThumbDown} />
      </div>
    </div>
  );
}
