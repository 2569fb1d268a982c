// The strip above the lanes: split mode, the selection count, play/pause with
// the clock, and deleting the selection.
import { useEffect, useRef, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { formatTimecode } from './timelineScale';

export interface TimelineToolbarProps {
  splitMode: boolean;
  onToggleSplit: () => void;
  selected: number;
  canDelete: boolean;
  onDelete: () => void;
  playing: boolean;
  disabled: boolean;
  onTogglePlay: () => void;
  timeRef: RefObject<number>;
  duration: number;
}

export function TimelineToolbar(p: TimelineToolbarProps) {
  const { t } = useTranslation();
  const clock = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    let raf = 0;
    let timer: ReturnType<typeof setInterval> | undefined;
    const paint = () => {
      if (clock.current) clock.current.textContent = formatTimecode(p.timeRef.current ?? 0);
    };
    if (p.playing) {
      const loop = () => {
        paint();
        raf = requestAnimationFrame(loop);
      };
      loop();
    } else {
      paint();
      timer = setInterval(paint, 100);
    }
    return () => {
      cancelAnimationFrame(raf);
      if (timer) clearInterval(timer);
    };
  }, [p.playing, p.timeRef]);
  return (
    <div className="timeline-toolbar">
      <div className="timeline-toolbar-side">
        <button type="button" className={`tl-button${p.splitMode ? ' pressed' : ''}`} aria-pressed={p.splitMode} onClick={p.onToggleSplit} data-testid="split-mode">
          <ScissorsIcon /> {t('editor.timeline.splitVideo')}
        </button>
        {p.selected > 0 && <span className="timeline-selected" data-testid="selected-count">{t('editor.timeline.selectedCount', { count: p.selected })}</span>}
      </div>
      <div className="timeline-toolbar-centre">
        <button
          type="button"
          className="tl-play"
          style={p.disabled ? { opacity: 0.5 } : undefined}
          aria-label={p.playing ? t('editor.controls.pause') : t('editor.controls.play')}
          onClick={() => !p.disabled && p.onTogglePlay()}
          data-testid="toolbar-play"
          data-playing={p.playing ? 'true' : 'false'}
        >
          {p.playing ? <PauseIcon /> : <PlayIcon />}
        </button>
        <span className="timeline-clock">
          <span ref={clock}>0:00.00</span> / <span>{formatTimecode(p.duration)}</span>
        </span>
      </div>
      <div className="timeline-toolbar-side end">
        {p.selected > 0 && (
          <button type="button" className="tl-button danger" disabled={!p.canDelete} onClick={p.onDelete} data-testid="toolbar-delete">
            {t('editor.timeline.delete')} (Del)
          </button>
        )}
      </div>
    </div>
  );
}

const svg = { width: 14, height: 14, viewBox: '0 0 24 24', fill: 'none', stroke: 'currentColor', strokeWidth: 2, strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

export function ScissorsIcon() {
  return (
    <svg {...svg}>
      <circle cx="6" cy="6" r="3" />
      <circle cx="6" cy="18" r="3" />
      <line x1="20" y1="4" x2="8.12" y2="15.88" />
      <line x1="14.47" y1="14.48" x2="20" y2="20" />
      <line x1="8.12" y1="8.12" x2="12" y2="12" />
    </svg>
  );
}

function PlayIcon() {
  return (
    <svg {...svg} width={16} height={16}>
      <polygon points="6 4 20 12 6 20 6 4" fill="currentColor" />
    </svg>
  );
}

function PauseIcon() {
  return (
    <svg {...svg} width={16} height={16}>
      <rect x="6" y="4" width="4" height="16" fill="currentColor" />
      <rect x="14" y="4" width="4" height="16" fill="currentColor" />
    </svg>
  );
}
