// The ruler: minor and major ticks for the span in view, the major ones
// labelled (finer labels when under ten seconds are in view). A press seeks.
import { useMemo, type PointerEvent as ReactPointerEvent } from 'react';
import { pct } from './laneLayout';
import { formatRulerTime, rulerTicks } from './timelineScale';

export function TimelineRuler(p: { duration: number; zoom: number; disabled: boolean; onPointerDown: (e: ReactPointerEvent) => void }) {
  const { duration, zoom } = p;
  const ticks = useMemo(() => rulerTicks(duration, zoom), [duration, zoom]);
  const fine = duration / zoom < 10;
  const majorCount = ticks.filter((k) => k.major).length;
  return (
    <div className={`timeline-ruler${p.disabled ? ' disabled' : ''}`} onPointerDown={p.onPointerDown} data-testid="timeline-ruler">
      {ticks.map((k, i) => (
        <div key={i} className={`tick${k.major ? ' major' : ''}`} style={{ left: `${pct(k.time, duration)}%` }}>
          {k.major && (
            <span className={`tick-label${i === 0 ? ' first' : ''}${k.time >= duration - 1e-6 && majorCount > 1 ? ' last' : ''}`}>
              {formatRulerTime(k.time, fine)}
            </span>
          )}
        </div>
      ))}
    </div>
  );
}
