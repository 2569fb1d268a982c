// What clicks and context menus do on the lanes: select (or split, in split
// mode) a video segment, select an overlay, add a zoom or a text where the lane
// is clicked, and the menus' split, duplicate, delete and gap removal. The
// choices are made by the plain modules beside this one.
import { useSetAtom } from 'jotai';
import type { RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { trackClickButton } from '../../diagnostics/usageEvents';
import { useToast } from '../../toast/ToastHost';
import type { CursorSnapshot } from '../cursor/types';
import { activeSidePanel, projectPatch, segmentSelection } from '../state/cells';
import { deleteOneSegment, removeGapEverywhere } from '../timeline/edits';
import { splitSegmentAt } from '../timeline/segments';
import { splitKeepingSelection } from '../state/splitKeepingSelection';
import { generateSegmentId, timelineToSourceTime } from '../timeline/timeMapping';
import type { OverlaySegment, TimelineTextSegment, VideoSegment, ZoomSegment } from '../timeline/types';
import { clampZoomTarget, cursorTargetAt } from '../timeline/zoomSegments';
import { duplicatePlace, newTextAt, newZoomAt } from './laneEdits';
import { splitAllowed, timeInSegment } from './laneLayout';
import { noSelection, onlySelected, overlayClickSelection, videoClickSelection, type Lane } from './laneSelection';
import { listsOf, type TimelineNow } from './timelineNow';
import type { MenuItem } from './TimelineMenu';

// Where in the clicked element the pointer is, 0..1 of its width (not clamped).
const fractionAcross = (e: React.MouseEvent) => {
  const rect = (e.currentTarget as HTMLElement).getBoundingClientRect();
  return (e.clientX - rect.left) / Math.max(1, rect.width);
};

export function useLaneActions(args: {
  now: RefObject<TimelineNow>;
  duration: number;
  disabled: boolean;
  split: boolean;
  cursorData: readonly CursorSnapshot[];
  videoWidth: number;
  videoHeight: number | null;
  onVideoSegmentClick: (id: string) => void;
  playheadTime: () => number;
  openMenu: (e: React.MouseEvent, items: MenuItem[]) => void;
  dragging: () => boolean;
  takeSwallowedClick: () => boolean;
  takeSwallowedLaneClick: () => boolean;
}) {
  const { now, duration, disabled, split } = args;
  const { t } = useTranslation();
  const showToast = useToast();
  const patch = useSetAtom(projectPatch);
  const setSelection = useSetAtom(segmentSelection);
  const setPanel = useSetAtom(activeSidePanel);
  const lists = () => listsOf(now.current.project);
  const splitAt = (id: string, at: number) => {
    const before = now.current.project.mainVideoSegments;
    splitKeepingSelection({ patch, select: setSelection }, before, splitSegmentAt(before, id, at));
  };

  const onVideoClick = (e: React.MouseEvent, seg: VideoSegment) => {
    e.stopPropagation();
    if (disabled) return;
    if (split) {
      const at = timeInSegment(seg, fractionAcross(e));
      if (!splitAllowed(seg, at)) return;
      splitAt(seg.id, at);
      return;
    }
    trackClickButton('editor', 'button_timeline_video_segment');
    setSelection((s) => videoClickSelection(s, seg.id, e.shiftKey));
    args.onVideoSegmentClick(seg.id);
  };

  const onOverlayClick = (e: React.MouseEvent, lane: 'text' | 'zoom', seg: OverlaySegment) => {
    e.stopPropagation();
    if (args.takeSwallowedClick()) return;
    trackClickButton('editor', lane === 'text' ? 'button_timeline_text_segment' : 'button_timeline_zoom_segment');
    const toggle = e.shiftKey || (lane === 'zoom' && (e.ctrlKey || e.metaKey));
    setSelection((s) => overlayClickSelection(s, lane, seg.id, toggle));
    setPanel(lane);
  };

  // A click on a lane's background adds a zoom (aimed at the cursor of that
  // moment) or a text there.
  const onLaneClick = (e: React.MouseEvent, lane: 'text' | 'zoom') => {
    if (args.takeSwallowedLaneClick()) return;
    if (disabled || args.dragging()) return;
    const at = fractionAcross(e) * duration;
    const p = now.current.project;
    if (lane === 'zoom') {
      trackClickButton('editor', 'button_timeline_zoom_lane');
      const hit = timelineToSourceTime(p.mainVideoSegments, at);
      const aim = hit && args.cursorData.length > 0 && args.videoWidth > 0
        ? cursorTargetAt(args.cursorData, hit.sourceTime, args.videoWidth, args.videoHeight ?? 0)
        : { x: 0.5, y: 0.5 };
      const target = clampZoomTarget(aim.x, aim.y, 1.5);
      const zoomSeg = newZoomAt(p.zoomSegments, at, duration, target);
      if (!zoomSeg) {
        showToast(t('editor.timeline.noSpaceForSegment'), 'error');
        return;
      }
      patch((q) => ({ zoomSegments: [...q.zoomSegments, zoomSeg].sort((a, b) => a.startTime - b.startTime) }));
      setSelection(onlySelected('zoom', zoomSeg.id));
      setPanel('zoom');
    } else {
      trackClickButton('editor', 'button_timeline_text_lane');
      const text = newTextAt(at, duration, args.videoHeight);
      patch((q) => ({ textSegments: [...q.textSegments, text] }));
      setSelection(onlySelected('text', text.id));
      setPanel('text');
    }
  };

  const deleteOne = (lane: Lane, id: string) => {
    patch(deleteOneSegment(lists(), now.current.selection, lane, id));
    setSelection(noSelection());
  };

  const duplicate = (lane: 'text' | 'zoom', seg: OverlaySegment) => {
    const p = now.current.project;
    const list = lane === 'zoom' ? p.zoomSegments : p.textSegments;
    const place = duplicatePlace(list, seg, duration, lane === 'text');
    if (!place) {
      if (lane === 'zoom') showToast(t('editor.timeline.noSpaceForSegment'), 'error');
      return;
    }
    const copy = { ...structuredClone(seg), id: generateSegmentId(), ...place, selected: false };
    if (lane === 'zoom') patch((q) => ({ zoomSegments: [...q.zoomSegments, copy as unknown as ZoomSegment].sort((a, b) => a.startTime - b.startTime) }));
    else patch((q) => ({ textSegments: [...q.textSegments, copy as unknown as TimelineTextSegment] }));
    setSelection(onlySelected(lane, copy.id));
  };

  const videoMenu = (e: React.MouseEvent, seg: VideoSegment) => {
    const at = timeInSegment(seg, fractionAcross(e));
    const head = args.playheadTime();
    const all = now.current.project.mainVideoSegments.length;
    args.openMenu(e, [
      { label: t('editor.timeline.splitAtCursor'), disabled: !splitAllowed(seg, at), action: () => splitAt(seg.id, at) },
      { label: `${t('editor.timeline.splitAtPlayhead')} (C)`, disabled: !(seg.startTime < head && head < seg.endTime), action: () => splitAt(seg.id, head) },
      { label: `${t('editor.timeline.delete')} (Del)`, disabled: all <= 1, action: () => deleteOne('video', seg.id) },
    ]);
  };

  const overlayMenu = (e: React.MouseEvent, lane: 'text' | 'zoom', seg: OverlaySegment) =>
    args.openMenu(e, [
      { label: t('editor.timeline.duplicate'), action: () => duplicate(lane, seg) },
      { label: `${t('editor.timeline.delete')} (Del)`, action: () => deleteOne(lane, seg.id) },
    ]);

  const gapMenu = (e: React.MouseEvent, start: number, length: number) =>
    args.openMenu(e, [{ label: t('editor.timeline.removeGap'), action: () => patch(removeGapEverywhere(lists(), start, length)) }]);

  return { onVideoClick, onOverlayClick, onLaneClick, videoMenu, overlayMenu, gapMenu };
}
