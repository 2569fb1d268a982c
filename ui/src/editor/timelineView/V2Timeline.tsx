// The timeline strip: toolbar, ruler with the playhead, the video lane with its
// waveforms, the zoom and text lanes, and the zoom bar. Pointer gestures move
// the affected elements directly while they run and write the project once on
// release, so each gesture is one undo step and a drag re-renders nothing.
// This file lays the strip out; the gestures are its hooks (useSegmentDrag,
// useRubberBand, useTimelineZoom, useTimelineLines, useLaneActions) over the
// plain modules beside them (segmentDrag, laneSelection, laneLayout, timelineScroll).
import { useAtom, useAtomValue, useSetAtom } from 'jotai';
import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { trackClickButton } from '../../diagnostics/usageEvents';
import type { CursorSnapshot } from '../cursor/types';
import {
  hasMicrophone, hasSystemAudio, isPlaying, mainVideoElement, microphoneWaveform, projectPatch, projectState, segmentSelection,
  selectionBox, splitMode as splitModeCell, systemWaveform,
} from '../state/cells';
import { selectionCount } from '../state/selection';
import { deleteSelection, restoreGapEverywhere } from '../timeline/edits';
import { findSourceGaps } from '../timeline/segments';
import type { TimelineTextSegment, ZoomSegment } from '../timeline/types';
import type { WaveformData } from '../window/waveform';
import { pct, timelineGaps, zoomConnections } from './laneLayout';
import { canDeleteSelection, noSelection } from './laneSelection';
import { OverlayLane } from './OverlayLane';
import { listsOf, type TimelineNow } from './timelineNow';
import { TimelineMenu, useTimelineMenu } from './TimelineMenu';
import { TimelineRuler } from './TimelineRuler';
import { zoomBarThumb } from './timelineScale';
import { TimelineToolbar } from './TimelineToolbar';
import { useLaneActions } from './useLaneActions';
import { useRubberBand } from './useRubberBand';
import { useSegmentDrag } from './useSegmentDrag';
import { useTimelineLines } from './useTimelineLines';
import { useTimelineZoom } from './useTimelineZoom';
import { VideoLane } from './VideoLane';
import { ZoomBar } from './ZoomBar';
import './timeline.css';

export interface TimelineApi {
  updatePlayhead(t: number): void;
  clearHoverState(): void;
}

export interface V2TimelineProps {
  duration: number;
  sourceDuration: number;
  timeRef: RefObject<number>;
  disabled: boolean;
  videoWidth: number;
  videoHeight: number | null;
  cursorData: readonly CursorSnapshot[];
  onSeek(t: number): void;
  onTogglePlay(): void;
  onVideoSegmentClick(id: string): void;
  apiRef: RefObject<TimelineApi | null>;
}

export function V2Timeline(props: V2TimelineProps) {
  const { duration, sourceDuration, timeRef, disabled, onSeek, apiRef } = props;
  const { t } = useTranslation();
  const project = useAtomValue(projectState);
  const patch = useSetAtom(projectPatch);
  const [selection, setSelection] = useAtom(segmentSelection);
  const [split, setSplit] = useAtom(splitModeCell);
  const box = useAtomValue(selectionBox);
  const playing = useAtomValue(isPlaying);
  const video = useAtomValue(mainVideoElement);
  const waveforms = {
    system: useAtomValue(systemWaveform) as WaveformData | null,
    microphone: useAtomValue(microphoneWaveform) as WaveformData | null,
    hasSystem: useAtomValue(hasSystemAudio),
    hasMicrophone: useAtomValue(hasMicrophone),
  };
  const [expanded, setExpanded] = useState<'zoom' | 'text'>('zoom');
  const scrollRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const now = useRef<TimelineNow>({ project, selection, duration, playing });
  now.current = { project, selection, duration, playing };

  const lines = useTimelineLines({ now, timeRef, scrollRef, video });
  const drag = useSegmentDrag({ now, lines, contentRef, disabled, sourceDuration });
  const { zoom, zooming, ratio, applyZoomBar, onScroll } = useTimelineZoom({ scrollRef, duration, wheelBlocked: drag.videoResizing });
  const { menu, openMenu, closeMenu } = useTimelineMenu();
  const band = useRubberBand({ now, contentRef, disabled, timeAtClientX: lines.timeAtClientX, onPress: closeMenu });
  const actions = useLaneActions({
    now, duration, disabled, split,
    cursorData: props.cursorData, videoWidth: props.videoWidth, videoHeight: props.videoHeight, onVideoSegmentClick: props.onVideoSegmentClick,
    playheadTime: lines.playheadTime, openMenu, dragging: drag.dragging,
    takeSwallowedClick: drag.takeSwallowedClick, takeSwallowedLaneClick: band.takeSwallowedLaneClick,
  });

  const { updatePlayhead, redrawPlayhead, endHover, laneWidth } = lines;
  useEffect(() => {
    apiRef.current = { updatePlayhead, clearHoverState: () => endHover(false) };
    return () => {
      apiRef.current = null;
    };
  }, [apiRef, updatePlayhead, endHover]);
  useEffect(() => redrawPlayhead(), [zoom, laneWidth, duration, redrawPlayhead]);

  const onRulerDown = (e: ReactPointerEvent) => {
    if (disabled || e.button !== 0) return;
    e.stopPropagation();
    lines.startSeek(e.clientX, onSeek);
  };

  // Hover scrubbing shows the frame under the pointer while paused.
  const onContentMove = (e: ReactPointerEvent) => {
    if (lines.seeking() || !video || now.current.playing || band.active()) return;
    if (drag.dragging() || zooming) {
      lines.hideHover();
      return;
    }
    lines.scrub(e.clientX, video);
  };
  const onContentLeave = () => {
    if (!lines.seeking()) endHover(true);
  };

  const sourceGaps = useMemo(() => findSourceGaps(project.mainVideoSegments, sourceDuration), [project.mainVideoSegments, sourceDuration]);
  const gaps = useMemo(() => timelineGaps(project.mainVideoSegments, duration), [project.mainVideoSegments, duration]);
  const connections = useMemo(() => zoomConnections(project.zoomSegments), [project.zoomSegments]);
  const selected = selectionCount(selection);
  const canDelete = canDeleteSelection(selection, project.mainVideoSegments.length);
  const anySelected = selected > 0;

  return (
    <div className={`v2-timeline${disabled ? ' disabled' : ''}`} data-testid="timeline">
      <TimelineToolbar
        splitMode={split}
        onToggleSplit={() => {
          trackClickButton('editor', 'button_split_mode_toggle');
          setSplit((v) => !v);
        }}
        selected={selected}
        canDelete={canDelete}
        onDelete={() => {
          trackClickButton('editor', 'button_timeline_delete');
          patch(deleteSelection(listsOf(now.current.project), selection));
          setSelection(noSelection());
        }}
        playing={playing}
        disabled={disabled}
        onTogglePlay={() => {
          trackClickButton('editor', playing ? 'button_pause_v2' : 'button_play_v2');
          props.onTogglePlay();
        }}
        timeRef={timeRef}
        duration={duration}
      />
      <div className="timeline-scroll" ref={scrollRef} onScroll={onScroll}>
        <div
          className={`timeline-content${split ? ' split-mode' : ''}${zooming ? ' zooming' : ''}`}
          ref={contentRef}
          style={{ width: `${Math.max(1, zoom) * 100}%` }}
          onPointerMove={onContentMove}
          onPointerLeave={onContentLeave}
          onPointerDown={band.onContentDown}
        >
          <TimelineRuler duration={duration} zoom={zoom} disabled={disabled} onPointerDown={onRulerDown} />
          <div className="timeline-playhead" ref={lines.playheadRef} data-testid="playhead">
            <div className="pin" />
          </div>
          <div className="timeline-hover" ref={lines.hoverRef} />
          <VideoLane
            laneRef={lines.laneRef}
            segments={project.mainVideoSegments}
            selected={selection.video}
            duration={duration}
            laneWidth={laneWidth}
            zoom={zoom}
            zooming={zooming}
            resizingId={drag.resizingId}
            split={split}
            waveforms={waveforms}
            timelineGaps={gaps}
            sourceGaps={sourceGaps}
            onItemClick={actions.onVideoClick}
            onItemMenu={actions.videoMenu}
            onGripDown={(e, seg, grip) => drag.startDrag(e, 'video', seg, grip)}
            onGapMenu={actions.gapMenu}
            onRestore={(gap) => patch(restoreGapEverywhere(listsOf(now.current.project), gap))}
          />
          <div className="timeline-overlays">
            <OverlayLane
              lane="zoom"
              name="Zoom"
              expanded={expanded === 'zoom'}
              onEnter={() => setExpanded('zoom')}
              segments={project.zoomSegments}
              selected={selection.zoom}
              duration={duration}
              pointer={!anySelected}
              label={(s) => `Zoom ${(s as ZoomSegment).level.toFixed(1)}x`}
              faded={() => false}
              onLaneClick={actions.onLaneClick}
              onItemClick={actions.onOverlayClick}
              onItemDown={drag.startDrag}
              onItemMenu={actions.overlayMenu}
            >
              {connections.map((c, i) => (
                <div key={i} className="zoom-link" style={{ left: `${pct(c.from, duration)}%`, width: `${pct(c.to - c.from, duration)}%` }}>
                  <span title={t('editor.zoom.connectedTooltip')}>∞</span>
                </div>
              ))}
            </OverlayLane>
            <OverlayLane
              lane="text"
              name="Text"
              expanded={expanded === 'text'}
              onEnter={() => setExpanded('text')}
              segments={project.textSegments}
              selected={selection.text}
              duration={duration}
              pointer={!anySelected}
              label={(s) => {
                const c = String((s as TimelineTextSegment).content ?? '').trim();
                return c ? c.slice(0, 30) : t('editor.timeline.empty');
              }}
              faded={(s) => (s as TimelineTextSegment).enabled === false || !String((s as TimelineTextSegment).content ?? '').trim()}
              onLaneClick={actions.onLaneClick}
              onItemClick={actions.onOverlayClick}
              onItemDown={drag.startDrag}
              onItemMenu={actions.overlayMenu}
            />
          </div>
          <div className="snap-indicator" ref={lines.snapRef} data-testid="snap-indicator" />
          {box && (
            <div
              className="selection-box"
              style={{ left: Math.min(box.startX, box.endX), top: Math.min(box.startY, box.endY), width: Math.abs(box.endX - box.startX), height: Math.abs(box.endY - box.startY) }}
            />
          )}
        </div>
      </div>
      <ZoomBar level={zoom} ratio={ratio} thumb={zoomBarThumb(zoom, ratio)} onApply={applyZoomBar} />
      {menu && <TimelineMenu menu={menu} onClose={closeMenu} />}
    </div>
  );
}
