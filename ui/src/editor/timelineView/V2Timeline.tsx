// The timeline strip: toolbar, ruler with the playhead, the video lane with its
// waveforms, the zoom and text lanes, and the zoom bar. Pointer gestures move
// the affected elements directly while they run and write the project once on
// release, so each gesture is one undo step and a drag re-renders nothing.
import { useAtom, useAtomValue, useSetAtom } from 'jotai';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { trackClickButton } from '../../diagnostics/usageEvents';
import { useToast } from '../../toast/ToastHost';
import type { CursorSnapshot } from '../cursor/types';
import {
  activeSidePanel, hasMicrophone, hasSystemAudio, isPlaying, mainVideoElement, microphoneWaveform, projectPatch, projectState,
  segmentSelection, selectionBox, splitMode as splitModeCell, systemWaveform, timelineZoomLevel, timelineZooming,
} from '../state/cells';
import { deleteOneSegment, deleteSelection, removeGapEverywhere, restoreGapEverywhere, rippleResizeEdit } from '../timeline/edits';
import { findSourceGaps, resizeLimits, splitSegmentAt } from '../timeline/segments';
import { generateSegmentId, timelineToSourceTime } from '../timeline/timeMapping';
import type { OverlaySegment, TimelineTextSegment, VideoSegment, ZoomSegment } from '../timeline/types';
import { clampZoomTarget, cursorTargetAt, zoomsConnected } from '../timeline/zoomSegments';
import type { WaveformData } from '../window/waveform';
import { moveGroup, moveOverlay, resizeOverlay, zoomResizeAllowed, zoomResizeBounds, type SnapContext } from './dragGestures';
import { duplicatePlace, newTextAt, newZoomAt, zoomMoveBounds } from './laneEdits';
import { collectSnapTargets, findEdgeSnap, SNAP_PIXELS, snapThresholdSeconds, type SnapTarget } from './snapping';
import { clampZoom, formatRulerTime, formatSourceTime, initialZoomLevel, rulerTicks, zoomBarThumb } from './timelineScale';
import { ScissorsIcon, TimelineToolbar } from './TimelineToolbar';
import { waveformOutline } from './waveformPath';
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

type Lane = 'video' | 'text' | 'zoom';
const MIN_SPLIT_DISTANCE = 0.1;
const LANE_MARGIN = 6;

interface Drag {
  kind: 'move' | 'group' | 'resize' | 'video-resize';
  lane: Lane;
  id: string;
  side?: 'left' | 'right';
  startX: number;
  original: OverlaySegment;
  group?: OverlaySegment[];
  targets: SnapTarget[];
  moved: boolean;
  result?: unknown;
}

interface Menu {
  x: number;
  y: number;
  items: { label: string; disabled?: boolean; action: () => void }[];
}

const pct = (t: number, duration: number) => (duration > 0 ? (t / duration) * 100 : 0);
const placeStyle = (s: { startTime: number; endTime: number }, duration: number) => ({
  left: `calc(${pct(s.startTime, duration)}% + 1px)`,
  width: `calc(${pct(s.endTime - s.startTime, duration)}% - 2px)`,
});

const SNAP_COLOURS: Record<string, string> = {
  playhead: '#ef4444',
  'timeline-start': '#22c55e',
  'text-segment-start': '#3b82f6',
  'text-segment-end': '#3b82f6',
  'video-segment-start': '#f59e0b',
  'video-segment-end': '#f59e0b',
};

export function V2Timeline(props: V2TimelineProps) {
  const { duration, sourceDuration, timeRef, disabled, onSeek, apiRef } = props;
  const { t } = useTranslation();
  const showToast = useToast();
  const project = useAtomValue(projectState);
  const patch = useSetAtom(projectPatch);
  const [selection, setSelection] = useAtom(segmentSelection);
  const [zoom, setZoom] = useAtom(timelineZoomLevel);
  const [split, setSplit] = useAtom(splitModeCell);
  const [box, setBox] = useAtom(selectionBox);
  const setZooming = useSetAtom(timelineZooming);
  const zooming = useAtomValue(timelineZooming);
  const setPanel = useSetAtom(activeSidePanel);
  const playing = useAtomValue(isPlaying);
  const video = useAtomValue(mainVideoElement);
  const sysWave = useAtomValue(systemWaveform) as WaveformData | null;
  const micWave = useAtomValue(microphoneWaveform) as WaveformData | null;
  const hasSys = useAtomValue(hasSystemAudio);
  const hasMic = useAtomValue(hasMicrophone);

  const scrollRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const laneRef = useRef<HTMLDivElement>(null);
  const playheadRef = useRef<HTMLDivElement>(null);
  const hoverRef = useRef<HTMLDivElement>(null);
  const snapRef = useRef<HTMLDivElement>(null);
  const [laneWidth, setLaneWidth] = useState(0);
  const [ratio, setRatio] = useState(0);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [resizingId, setResizingId] = useState<string | null>(null);
  const [expanded, setExpanded] = useState<'zoom' | 'text'>('zoom');
  const widthRef = useRef(0);
  const lastX = useRef<number | null>(null);
  const hoverSaved = useRef<{ videoTime: number; timelineTime: number } | null>(null);
  const seeking = useRef(false);
  const drag = useRef<Drag | null>(null);
  const swallowClick = useRef(false);
  const swallowLaneClick = useRef(false);
  const altHeld = useRef(false);
  const initialZoomDone = useRef(false);
  const zoomTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const latest = useRef({ project, selection, duration, playing, zoom });
  latest.current = { project, selection, duration, playing, zoom };

  useLayoutEffect(() => {
    const el = laneRef.current;
    if (!el) return;
    const measure = () => {
      widthRef.current = el.clientWidth;
      setLaneWidth(el.clientWidth);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    if (initialZoomDone.current || !(duration > 0)) return;
    initialZoomDone.current = true;
    setZoom(initialZoomLevel(duration));
  }, [duration, setZoom]);

  const markZooming = useCallback(() => {
    setZooming(true);
    clearTimeout(zoomTimer.current);
    zoomTimer.current = setTimeout(() => setZooming(false), 150);
  }, [setZooming]);

  const timeAtClientX = useCallback((clientX: number): number => {
    const lane = laneRef.current;
    if (!lane || !(latest.current.duration > 0)) return 0;
    const rect = lane.getBoundingClientRect();
    const f = Math.min(1, Math.max(0, (clientX - rect.left) / Math.max(1, rect.width)));
    return f * latest.current.duration;
  }, []);

  const placeLine = (el: HTMLDivElement | null, time: number) => {
    if (!el) return 0;
    const x = Math.round((time / Math.max(1e-9, latest.current.duration)) * widthRef.current);
    el.style.transform = `translateX(${x + LANE_MARGIN}px)`;
    return x;
  };

  const updatePlayhead = useCallback((time: number) => {
    const shown = hoverSaved.current ? hoverSaved.current.timelineTime : time;
    const x = Math.round((shown / Math.max(1e-9, latest.current.duration)) * widthRef.current);
    if (x === lastX.current) return;
    lastX.current = x;
    if (playheadRef.current) playheadRef.current.style.transform = `translateX(${x + LANE_MARGIN}px)`;
    const scroller = scrollRef.current;
    if (scroller && latest.current.playing && !hoverSaved.current) {
      const visible = scroller.clientWidth;
      if (x > scroller.scrollLeft + visible * 0.98) scroller.scrollLeft = Math.max(0, x - visible * 0.03);
      else if (x < scroller.scrollLeft + visible * 0.02) scroller.scrollLeft = Math.max(0, x - visible * 0.97);
    }
  }, []);

  const endHover = useCallback((restoreVideo: boolean) => {
    const saved = hoverSaved.current;
    if (hoverRef.current) hoverRef.current.style.display = 'none';
    if (!saved) return;
    hoverSaved.current = null;
    timeRef.current = saved.timelineTime;
    if (restoreVideo && video) video.currentTime = saved.videoTime;
  }, [timeRef, video]);

  useEffect(() => {
    apiRef.current = { updatePlayhead, clearHoverState: () => endHover(false) };
    return () => {
      apiRef.current = null;
    };
  }, [apiRef, updatePlayhead, endHover]);

  useEffect(() => {
    lastX.current = null;
    requestAnimationFrame(() => updatePlayhead(timeRef.current ?? 0));
  }, [zoom, laneWidth, duration, updatePlayhead, timeRef]);

  // Alt switches snapping off while held.
  useEffect(() => {
    const down = (e: KeyboardEvent) => {
      if (e.key !== 'Alt') return;
      altHeld.current = true;
      if (snapRef.current) snapRef.current.style.display = 'none';
    };
    const up = (e: KeyboardEvent) => {
      if (e.key === 'Alt') altHeld.current = false;
    };
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
    };
  }, []);

  // Wheel zoom keeps the time under the pointer in place.
  useEffect(() => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    const onWheel = (e: WheelEvent) => {
      if (drag.current?.kind === 'video-resize' || Math.abs(e.deltaY) < 4) return;
      e.preventDefault();
      const old = latest.current.zoom;
      const next = clampZoom(old * (1 - e.deltaY * 0.002));
      if (next === old) return;
      const rect = scroller.getBoundingClientRect();
      const mouseX = e.clientX - rect.left;
      const f = (scroller.scrollLeft + mouseX) / Math.max(1, scroller.scrollWidth);
      markZooming();
      setZoom(next);
      requestAnimationFrame(() => {
        scroller.scrollLeft = Math.max(0, f * scroller.clientWidth * next - mouseX);
        const range = scroller.scrollWidth - scroller.clientWidth;
        setRatio(range > 0 ? scroller.scrollLeft / range : 0);
      });
    };
    scroller.addEventListener('wheel', onWheel, { passive: false });
    return () => scroller.removeEventListener('wheel', onWheel);
  }, [markZooming, setZoom]);

  const applyZoomBar = useCallback((level: number, r: number) => {
    markZooming();
    setZoom(level);
    setRatio(r);
    requestAnimationFrame(() => {
      const s = scrollRef.current;
      if (s) s.scrollLeft = r * (s.scrollWidth - s.clientWidth);
    });
  }, [markZooming, setZoom]);

  const onScroll = () => {
    const s = scrollRef.current;
    if (!s) return;
    const range = s.scrollWidth - s.clientWidth;
    setRatio(range > 0 ? s.scrollLeft / range : 0);
  };

  // Seeking from the ruler.
  const onRulerDown = (e: ReactPointerEvent) => {
    if (disabled || e.button !== 0) return;
    e.stopPropagation();
    endHover(false);
    seeking.current = true;
    let last = timeAtClientX(e.clientX);
    updatePlayhead(last);
    onSeek(last);
    const move = (ev: PointerEvent) => {
      const now = timeAtClientX(ev.clientX);
      updatePlayhead(now);
      if (Math.abs(now - last) >= 0.033) {
        last = now;
        onSeek(now);
      }
    };
    const up = () => {
      seeking.current = false;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  // Hover scrubbing shows the frame under the pointer while paused.
  const onContentMove = (e: ReactPointerEvent) => {
    if (seeking.current || !video || latest.current.playing || rubber.current) return;
    if (drag.current || zooming) {
      if (hoverRef.current) hoverRef.current.style.display = 'none';
      return;
    }
    const time = timeAtClientX(e.clientX);
    hoverSaved.current ??= { videoTime: video.currentTime, timelineTime: timeRef.current ?? 0 };
    if (hoverRef.current) {
      hoverRef.current.style.display = 'block';
      placeLine(hoverRef.current, time);
    }
    timeRef.current = time;
    const hit = timelineToSourceTime(latest.current.project.mainVideoSegments, time);
    if (hit && !video.seeking) video.currentTime = hit.sourceTime;
  };

  const onContentLeave = () => {
    if (!seeking.current) endHover(true);
  };

  const lists = () => {
    const p = latest.current.project;
    return { mainVideoSegments: p.mainVideoSegments, textSegments: p.textSegments, zoomSegments: p.zoomSegments };
  };

  const snapContext = (targets: SnapTarget[], ev: { altKey: boolean }): SnapContext => ({
    targets,
    threshold: snapThresholdSeconds(SNAP_PIXELS, widthRef.current, latest.current.duration),
    enabled: !ev.altKey && !altHeld.current,
  });

  const showSnap = (target: SnapTarget | null) => {
    const el = snapRef.current;
    if (!el) return;
    if (!target) {
      el.style.display = 'none';
      return;
    }
    el.style.display = 'block';
    el.style.background = SNAP_COLOURS[target.type] ?? '#f59e0b';
    placeLine(el, target.time);
  };

  const element = (lane: Lane, id: string) =>
    contentRef.current?.querySelector<HTMLElement>(`[data-segment-type="${lane}"][data-segment-id="${CSS.escape(id)}"]`) ?? null;

  const playheadTime = () => (hoverSaved.current ? hoverSaved.current.timelineTime : timeRef.current ?? 0);

  const startDrag = (e: ReactPointerEvent, lane: Lane, segment: OverlaySegment, grip?: 'left' | 'right') => {
    if (e.button !== 0 || disabled) return;
    e.stopPropagation();
    const p = latest.current.project;
    const sel = latest.current.selection;
    let kind: Drag['kind'] = grip ? 'resize' : 'move';
    let group: OverlaySegment[] | undefined;
    if (lane === 'video') {
      if (!grip) return;
      kind = 'video-resize';
      setResizingId(segment.id);
    } else if (lane === 'text' && !grip && sel.text.includes(segment.id) && sel.text.length > 1) {
      kind = 'group';
      group = p.textSegments.filter((s) => sel.text.includes(s.id));
    }
    const excludedText = lane === 'text' ? (group ?? [segment]).map((s) => s.id) : [];
    const excludedVideo = lane === 'video' ? [segment.id] : [];
    drag.current = {
      kind, lane, id: segment.id, side: grip, startX: e.clientX, original: segment, group, moved: false,
      targets: collectSnapTargets(p.mainVideoSegments, p.textSegments, playheadTime(), excludedVideo, excludedText),
    };
    window.addEventListener('pointermove', onDragMove);
    window.addEventListener('pointerup', onDragUp);
  };

  const onDragMove = (ev: PointerEvent) => {
    const d = drag.current;
    if (!d) return;
    const dx = ev.clientX - d.startX;
    if (!d.moved && Math.abs(dx) < 2) return;
    d.moved = true;
    const dur = latest.current.duration;
    const delta = widthRef.current > 0 ? (dx / widthRef.current) * dur : 0;
    const snap = snapContext(d.targets, ev);
    const p = latest.current.project;
    if (d.kind === 'group' && d.group) {
      const { offset, target } = moveGroup(d.group, delta, snap);
      for (const s of d.group) {
        const el = element('text', s.id);
        if (el) Object.assign(el.style, placeStyle({ startTime: s.startTime + offset, endTime: s.endTime + offset }, dur));
      }
      d.result = offset;
      showSnap(target);
      return;
    }
    if (d.kind === 'video-resize') {
      const seg = d.original as VideoSegment;
      const edge = (d.side === 'left' ? seg.startTime : seg.endTime) + delta;
      let effective = delta;
      let target: SnapTarget | null = null;
      if (snap.enabled && snap.targets.length) {
        const r = findEdgeSnap(edge, d.side!, snap.targets, snap.threshold);
        if (r.snapped) {
          effective = r.snappedTime - (d.side === 'left' ? seg.startTime : seg.endTime);
          target = r.target ?? null;
        }
      }
      const limits = resizeLimits(p.mainVideoSegments, seg.id, sourceDuration);
      // A left trim keeps the segment's place: the source moves the other way.
      const out = rippleResizeEdit(lists(), seg.id, d.side === 'left' ? 'start' : 'end', d.side === 'left' ? effective : effective, limits);
      d.result = out;
      for (const s of out.mainVideoSegments ?? []) {
        const el = element('video', s.id);
        if (el) Object.assign(el.style, placeStyle(s, dur));
      }
      showSnap(target);
      return;
    }
    const original = d.original;
    let placed;
    if (d.kind === 'move') {
      const bounds = d.lane === 'zoom' ? zoomMoveBounds(p.zoomSegments, original as ZoomSegment, dur) : { lower: 0, upper: dur };
      placed = moveOverlay(original, delta, bounds.lower, bounds.upper, snap);
    } else {
      const bounds = d.lane === 'zoom' ? zoomResizeBounds(p.zoomSegments, original as ZoomSegment) : {};
      placed = resizeOverlay(original, d.side!, delta, dur, snap, bounds);
    }
    d.result = placed;
    const el = element(d.lane, d.id);
    if (el) Object.assign(el.style, placeStyle(placed, dur));
    showSnap(placed.target);
  };

  const onDragUp = () => {
    window.removeEventListener('pointermove', onDragMove);
    window.removeEventListener('pointerup', onDragUp);
    const d = drag.current;
    drag.current = null;
    showSnap(null);
    setResizingId(null);
    if (!d || !d.moved || d.result === undefined) return;
    if (d.lane !== 'video') swallowClick.current = true;
    if (d.kind === 'group' && d.group) {
      const offset = d.result as number;
      const moved = new Map(d.group.map((s) => [s.id, s]));
      patch((p) => ({
        textSegments: p.textSegments.map((s) => {
          const before = moved.get(s.id);
          return before ? { ...s, startTime: before.startTime + offset, endTime: before.endTime + offset } : s;
        }),
      }));
      return;
    }
    if (d.kind === 'video-resize') {
      patch(d.result as Partial<ReturnType<typeof lists>>);
      return;
    }
    const placed = d.result as { startTime: number; endTime: number };
    if (d.lane === 'zoom') {
      patch((p) => ({
        zoomSegments: p.zoomSegments.map((z) => {
          if (z.id !== d.id) return z;
          if (d.kind === 'resize') {
            const edge = d.side === 'left' ? placed.startTime : placed.endTime;
            if (!zoomResizeAllowed(p.zoomSegments, z.id, edge, d.side!)) return z;
          }
          return { ...z, startTime: placed.startTime, endTime: placed.endTime };
        }),
      }));
    } else {
      patch((p) => ({ textSegments: p.textSegments.map((s) => (s.id === d.id ? { ...s, startTime: placed.startTime, endTime: placed.endTime } : s)) }));
    }
  };

  // Clicks on items.
  const onVideoClick = (e: React.MouseEvent, seg: VideoSegment) => {
    e.stopPropagation();
    if (disabled) return;
    if (split) {
      const rect = (e.currentTarget as HTMLElement).getBoundingClientRect();
      const at = seg.startTime + (seg.endTime - seg.startTime) * ((e.clientX - rect.left) / Math.max(1, rect.width));
      if (at - seg.startTime < MIN_SPLIT_DISTANCE || seg.endTime - at < MIN_SPLIT_DISTANCE) return;
      patch((p) => ({ mainVideoSegments: splitSegmentAt(p.mainVideoSegments, seg.id, at) }));
      return;
    }
    trackClickButton('editor', 'button_timeline_video_segment');
    setSelection((s) => (e.shiftKey ? { ...s, video: s.video.includes(seg.id) ? s.video.filter((x) => x !== seg.id) : [...s.video, seg.id] } : { video: [seg.id], text: [], zoom: [] }));
    props.onVideoSegmentClick(seg.id);
  };

  const onOverlayClick = (e: React.MouseEvent, lane: 'text' | 'zoom', seg: OverlaySegment) => {
    e.stopPropagation();
    if (swallowClick.current) {
      swallowClick.current = false;
      return;
    }
    trackClickButton('editor', lane === 'text' ? 'button_timeline_text_segment' : 'button_timeline_zoom_segment');
    const toggle = e.shiftKey || (lane === 'zoom' && (e.ctrlKey || e.metaKey));
    setSelection((s) =>
      toggle ? { ...s, [lane]: s[lane].includes(seg.id) ? s[lane].filter((x) => x !== seg.id) : [...s[lane], seg.id] } : { video: [], text: [], zoom: [], [lane]: [seg.id] },
    );
    setPanel(lane);
  };

  const onLaneClick = (e: React.MouseEvent, lane: 'text' | 'zoom') => {
    if (swallowLaneClick.current) {
      swallowLaneClick.current = false;
      return;
    }
    if (disabled || drag.current) return;
    const rect = (e.currentTarget as HTMLElement).getBoundingClientRect();
    const at = ((e.clientX - rect.left) / Math.max(1, rect.width)) * duration;
    const p = latest.current.project;
    if (lane === 'zoom') {
      trackClickButton('editor', 'button_timeline_zoom_lane');
      const hit = timelineToSourceTime(p.mainVideoSegments, at);
      const aim = hit && props.cursorData.length > 0 && props.videoWidth > 0
        ? cursorTargetAt(props.cursorData, hit.sourceTime, props.videoWidth, props.videoHeight ?? 0)
        : { x: 0.5, y: 0.5 };
      const target = clampZoomTarget(aim.x, aim.y, 1.5);
      const zoomSeg = newZoomAt(p.zoomSegments, at, duration, target);
      if (!zoomSeg) {
        showToast(t('editor.timeline.noSpaceForSegment'), 'error');
        return;
      }
      patch((q) => ({ zoomSegments: [...q.zoomSegments, zoomSeg].sort((a, b) => a.startTime - b.startTime) }));
      setSelection({ video: [], text: [], zoom: [zoomSeg.id] });
      setPanel('zoom');
    } else {
      trackClickButton('editor', 'button_timeline_text_lane');
      const text = newTextAt(at, duration, props.videoHeight);
      patch((q) => ({ textSegments: [...q.textSegments, text] }));
      setSelection({ video: [], text: [text.id], zoom: [] });
      setPanel('text');
    }
  };

  // Rubber band.
  const rubber = useRef<{ x: number; y: number; started: boolean; shift: boolean; before: typeof selection; lane: Lane | null } | null>(null);
  const laneOf = (target: EventTarget | null): Lane | null => {
    const el = (target as HTMLElement | null)?.closest?.('[data-lane]') as HTMLElement | null;
    return (el?.dataset.lane as Lane | undefined) ?? null;
  };
  const onContentDown = (e: ReactPointerEvent) => {
    if (e.button !== 0 || disabled) return;
    setMenu(null);
    rubber.current = { x: e.clientX, y: e.clientY, started: false, shift: e.shiftKey, before: latest.current.selection, lane: laneOf(e.target) };
    const move = (ev: PointerEvent) => {
      const r = rubber.current;
      const content = contentRef.current;
      if (!r || !content) return;
      if (!r.started && Math.abs(ev.clientX - r.x) <= 5 && Math.abs(ev.clientY - r.y) <= 5) return;
      if (!r.started) {
        r.started = true;
        if (!r.shift) {
          r.before = { video: [], text: [], zoom: [] };
          setSelection(r.before);
        }
      }
      const rect = content.getBoundingClientRect();
      const ex = Math.min(rect.right, Math.max(rect.left, ev.clientX));
      const ey = Math.min(rect.bottom, Math.max(rect.top, ev.clientY));
      setBox({ startX: r.x - rect.left, startY: r.y - rect.top, endX: ex - rect.left, endY: ey - rect.top });
      const t0 = timeAtClientX(Math.min(r.x, ex));
      const t1 = timeAtClientX(Math.max(r.x, ex));
      const top = Math.min(r.y, ey);
      const bottom = Math.max(r.y, ey);
      const hits = (lane: Lane) => {
        const el = content.querySelector<HTMLElement>(`[data-lane="${lane}"]`);
        if (!el) return false;
        const lr = el.getBoundingClientRect();
        return lr.top < bottom && lr.bottom > top;
      };
      const pick = (list: readonly OverlaySegment[]) => list.filter((s) => s.startTime < t1 && s.endTime > t0).map((s) => s.id);
      const p = latest.current.project;
      const next = {
        video: hits('video') ? pick(p.mainVideoSegments) : [],
        text: hits('text') ? pick(p.textSegments) : [],
        zoom: hits('zoom') ? pick(p.zoomSegments) : [],
      };
      const union = (a: string[], b: string[]) => [...new Set([...a, ...b])];
      setSelection(r.shift ? { video: union(r.before.video, next.video), text: union(r.before.text, next.text), zoom: union(r.before.zoom, next.zoom) } : next);
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      const r = rubber.current;
      rubber.current = null;
      if (!r) return;
      if (r.started) {
        setBox(null);
        swallowLaneClick.current = true;
        return;
      }
      if (!r.shift) {
        const had = r.before.video.length + r.before.text.length + r.before.zoom.length > 0;
        if (had) setSelection({ video: [], text: [], zoom: [] });
        if (had && (r.lane === 'text' || r.lane === 'zoom')) swallowLaneClick.current = true;
      }
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  // Context menus.
  const openMenu = (e: React.MouseEvent, items: Menu['items']) => {
    e.preventDefault();
    e.stopPropagation();
    setMenu({ x: e.clientX, y: e.clientY, items });
  };
  const videoMenu = (e: React.MouseEvent, seg: VideoSegment) => {
    const rect = (e.currentTarget as HTMLElement).getBoundingClientRect();
    const at = seg.startTime + (seg.endTime - seg.startTime) * ((e.clientX - rect.left) / Math.max(1, rect.width));
    const head = playheadTime();
    const all = latest.current.project.mainVideoSegments.length;
    openMenu(e, [
      { label: t('editor.timeline.splitAtCursor'), disabled: at - seg.startTime < MIN_SPLIT_DISTANCE || seg.endTime - at < MIN_SPLIT_DISTANCE, action: () => patch((p) => ({ mainVideoSegments: splitSegmentAt(p.mainVideoSegments, seg.id, at) })) },
      { label: `${t('editor.timeline.splitAtPlayhead')} (C)`, disabled: !(seg.startTime < head && head < seg.endTime), action: () => patch((p) => ({ mainVideoSegments: splitSegmentAt(p.mainVideoSegments, seg.id, head) })) },
      { label: `${t('editor.timeline.delete')} (Del)`, disabled: all <= 1, action: () => deleteOne('video', seg.id) },
    ]);
  };
  const deleteOne = (lane: Lane, id: string) => {
    patch(deleteOneSegment(lists(), latest.current.selection, lane, id));
    setSelection({ video: [], text: [], zoom: [] });
  };
  const overlayMenu = (e: React.MouseEvent, lane: 'text' | 'zoom', seg: OverlaySegment) =>
    openMenu(e, [
      { label: t('editor.timeline.duplicate'), action: () => duplicate(lane, seg) },
      { label: `${t('editor.timeline.delete')} (Del)`, action: () => deleteOne(lane, seg.id) },
    ]);
  const duplicate = (lane: 'text' | 'zoom', seg: OverlaySegment) => {
    const p = latest.current.project;
    const list = lane === 'zoom' ? p.zoomSegments : p.textSegments;
    const place = duplicatePlace(list, seg, duration, lane === 'text');
    if (!place) {
      if (lane === 'zoom') showToast(t('editor.timeline.noSpaceForSegment'), 'error');
      return;
    }
    const copy = { ...structuredClone(seg), id: generateSegmentId(), ...place, selected: false };
    if (lane === 'zoom') patch((q) => ({ zoomSegments: [...q.zoomSegments, copy as unknown as ZoomSegment].sort((a, b) => a.startTime - b.startTime) }));
    else patch((q) => ({ textSegments: [...q.textSegments, copy as unknown as TimelineTextSegment] }));
    setSelection({ video: [], text: [], zoom: [], [lane]: [copy.id] });
  };
  const gapMenu = (e: React.MouseEvent, start: number, length: number) =>
    openMenu(e, [{ label: t('editor.timeline.removeGap'), action: () => patch(removeGapEverywhere(lists(), start, length)) }]);

  useEffect(() => {
    if (!menu) return;
    const close = () => setMenu(null);
    window.addEventListener('pointerdown', close);
    window.addEventListener('blur', close);
    return () => {
      window.removeEventListener('pointerdown', close);
      window.removeEventListener('blur', close);
    };
  }, [menu]);

  // Derived drawing.
  const ticks = useMemo(() => rulerTicks(duration, zoom), [duration, zoom]);
  const fine = duration / zoom < 10;
  const majorCount = ticks.filter((k) => k.major).length;
  const sourceGaps = useMemo(() => findSourceGaps(project.mainVideoSegments, sourceDuration), [project.mainVideoSegments, sourceDuration]);
  const timelineGaps = useMemo(() => {
    const sorted = [...project.mainVideoSegments].sort((a, b) => a.startTime - b.startTime);
    const gaps: { start: number; duration: number }[] = [];
    let cursor = 0;
    for (const s of sorted) {
      if (s.startTime > cursor + 1e-6) gaps.push({ start: cursor, duration: s.startTime - cursor });
      cursor = Math.max(cursor, s.endTime);
    }
    if (duration > cursor + 1e-6) gaps.push({ start: cursor, duration: duration - cursor });
    return gaps;
  }, [project.mainVideoSegments, duration]);
  const connections = useMemo(() => {
    const z = [...project.zoomSegments].sort((a, b) => a.startTime - b.startTime);
    const out: { from: number; to: number }[] = [];
    for (let i = 1; i < z.length; i++) if (z[i]!.startTime - z[i - 1]!.endTime > 0 && zoomsConnected(z[i - 1]!, z[i]!)) out.push({ from: z[i - 1]!.endTime, to: z[i]!.startTime });
    return out;
  }, [project.zoomSegments]);
  const selected = selection.video.length + selection.text.length + selection.zoom.length;
  const canDelete = selection.text.length > 0 || selection.zoom.length > 0 || (selection.video.length > 0 && selection.video.length < project.mainVideoSegments.length);
  const thumb = zoomBarThumb(zoom, ratio);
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
          patch(deleteSelection(lists(), selection));
          setSelection({ video: [], text: [], zoom: [] });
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
          onPointerDown={onContentDown}
        >
          <div className={`timeline-ruler${disabled ? ' disabled' : ''}`} onPointerDown={onRulerDown} data-testid="timeline-ruler">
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
          <div className="timeline-playhead" ref={playheadRef} data-testid="playhead">
            <div className="pin" />
          </div>
          <div className="timeline-hover" ref={hoverRef} />
          <div className="timeline-lane video" ref={laneRef} data-lane="video">
            {laneWidth > 0 &&
              timelineGaps.map((g) => (
                <div key={`g${g.start}`} className="timeline-gap" style={{ left: `${pct(g.start, duration)}%`, width: `${pct(g.duration, duration)}%` }} onContextMenu={(e) => gapMenu(e, g.start, g.duration)} />
              ))}
            {project.mainVideoSegments.map((seg) => {
              const isSel = selection.video.includes(seg.id);
              return (
                <div
                  key={seg.id}
                  className={`timeline-item video${isSel ? ' selected' : ''}`}
                  data-segment-id={seg.id}
                  data-segment-type="video"
                  data-testid="video-item"
                  style={placeStyle(seg, duration)}
                  onPointerDown={(e) => e.button === 0 && e.stopPropagation()}
                  onClick={(e) => onVideoClick(e, seg)}
                  onContextMenu={(e) => videoMenu(e, seg)}
                >
                  {!zooming && resizingId !== seg.id && (
                    <>
                      {hasSys && sysWave && <Wave data={sysWave} seg={seg} gain={seg.audio?.systemMuted ? 0 : seg.audio?.systemVolume ?? 1} colour="#14b8a6" laneWidth={laneWidth} duration={duration} zoom={zoom} />}
                      {hasMic && micWave && <Wave data={micWave} seg={seg} gain={seg.audio?.micMuted ? 0 : seg.audio?.micVolume ?? 1} colour="#f59e0b" laneWidth={laneWidth} duration={duration} zoom={zoom} />}
                    </>
                  )}
                  <span className="item-label">
                    <FilmIcon /> {formatSourceTime(seg.sourceStart)} → {formatSourceTime(seg.sourceEnd)}
                  </span>
                  {seg.speed !== 1 && <span className="speed-badge">{seg.speed.toFixed(1)}x</span>}
                  {split && <span className="split-hint"><ScissorsIcon /></span>}
                  <div className="grip left" onPointerDown={(e) => startDrag(e, 'video', seg, 'left')} />
                  <div className="grip right" onPointerDown={(e) => startDrag(e, 'video', seg, 'right')} />
                </div>
              );
            })}
            {sourceGaps.map((gap) => (
              <button
                key={gap.id}
                type="button"
                className="gap-restore"
                title={t('editor.timeline.restore')}
                aria-label={t('editor.timeline.restore')}
                style={{ left: `${pct(gap.timelinePosition, duration)}%` }}
                onPointerDown={(e) => e.stopPropagation()}
                onClick={() => patch(restoreGapEverywhere(lists(), gap))}
              >
                +
              </button>
            ))}
          </div>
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
              onLaneClick={onLaneClick}
              onItemClick={onOverlayClick}
              onItemDown={startDrag}
              onItemMenu={overlayMenu}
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
              onLaneClick={onLaneClick}
              onItemClick={onOverlayClick}
              onItemDown={startDrag}
              onItemMenu={overlayMenu}
            />
          </div>
          <div className="snap-indicator" ref={snapRef} data-testid="snap-indicator" />
          {box && (
            <div
              className="selection-box"
              style={{ left: Math.min(box.startX, box.endX), top: Math.min(box.startY, box.endY), width: Math.abs(box.endX - box.startX), height: Math.abs(box.endY - box.startY) }}
            />
          )}
        </div>
      </div>
      <ZoomBar level={zoom} ratio={ratio} thumb={thumb} onApply={applyZoomBar} />
      {menu && (
        <div className="timeline-menu" style={{ left: menu.x, top: menu.y }} role="menu" onPointerDown={(e) => e.stopPropagation()}>
          {menu.items.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              disabled={item.disabled}
              onClick={() => {
                setMenu(null);
                item.action();
              }}
            >
              {item.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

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

function OverlayLane(p: OverlayLaneProps) {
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

function Wave(p: { data: WaveformData; seg: VideoSegment; gain: number; colour: string; laneWidth: number; duration: number; zoom: number }) {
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

function ZoomBar(p: { level: number; ratio: number; thumb: { width: number; left: number }; onApply: (level: number, ratio: number) => void }) {
  const track = useRef<HTMLDivElement>(null);
  const onThumbDown = (e: ReactPointerEvent) => {
    e.stopPropagation();
    const el = track.current;
    if (!el) return;
    const start = e.clientX;
    const startRatio = p.ratio;
    const range = 100 - p.thumb.width;
    const move = (ev: PointerEvent) => {
      const moved = ((ev.clientX - start) / el.clientWidth) * 100;
      if (range > 0) p.onApply(p.level, Math.min(1, Math.max(0, startRatio + moved / range)));
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };
  const onTrackDown = (e: ReactPointerEvent) => {
    const el = track.current;
    if (!el) return;
    const at = ((e.clientX - el.getBoundingClientRect().left) / el.clientWidth) * 100;
    const range = 100 - p.thumb.width;
    p.onApply(p.level, range > 0 ? Math.min(1, Math.max(0, (at - p.thumb.width / 2) / range)) : 0);
  };
  return (
    <div className="timeline-zoombar" onDoubleClick={() => p.onApply(1, 0)}>
      <div className="zoombar-track" ref={track} onPointerDown={onTrackDown}>
        <div className="zoombar-thumb" style={{ width: `${p.thumb.width}%`, left: `${p.thumb.left}%` }} onPointerDown={onThumbDown} />
      </div>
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

