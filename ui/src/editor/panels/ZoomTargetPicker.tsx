// Where one zoom aims: a still frame of the segment's middle with the zoomed
// area drawn over it. A click or a marker drag picks the point; the drag
// writes once, at release.
import { Button, Flex, Text } from '@radix-ui/themes';
import { useAtomValue } from 'jotai';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { editorCursorData, mainVideoElement, projectFieldCells } from '../state/cells';
import type { ZoomSegment } from '../timeline/types';
import { clampZoomTarget, cursorTargetAt } from '../timeline/zoomSegments';
import { stillFrameLabel, useStillFrame } from './useStillFrame';
import { stillFrameKey, zoomFrameTime } from './zoomSettings';

export function ZoomTargetPicker({ segment, onChange }: { segment: ZoomSegment; onChange: (x: number, y: number) => void }) {
  const { t } = useTranslation();
  const video = useAtomValue(mainVideoElement);
  const videoSegments = useAtomValue(projectFieldCells.mainVideoSegments);
  const cursor = useAtomValue(editorCursorData);
  const frameTime = zoomFrameTime(segment, videoSegments);
  const still = useStillFrame(video, stillFrameKey(segment), frameTime);
  const { frame, loading } = still;
  const area = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<{ x: number; y: number } | null>(null);
  const dragging = useRef(false);
  const justDragged = useRef(false);

  const pointAt = (clientX: number, clientY: number) => {
    const r = area.current!.getBoundingClientRect();
    const c = clampZoomTarget((clientX - r.left) / r.width, (clientY - r.top) / r.height, segment.level);
    return c;
  };

  useEffect(() => {
    if (!drag) return;
    const move = (e: PointerEvent) => {
      if (dragging.current) setDrag(pointAt(e.clientX, e.clientY));
    };
    const up = (e: PointerEvent) => {
      if (!dragging.current) return;
      dragging.current = false;
      justDragged.current = true;
      const p = pointAt(e.clientX, e.clientY);
      setDrag(null);
      onChange(p.x, p.y);
    };
    document.addEventListener('pointermove', move);
    document.addEventListener('pointerup', up);
    return () => {
      document.removeEventListener('pointermove', move);
      document.removeEventListener('pointerup', up);
    };
  });

  const x = drag?.x ?? segment.targetX;
  const y = drag?.y ?? segment.targetY;
  const span = 100 / Math.max(1, segment.level);

  return (
    <Flex direction="column" gap="2" data-testid="zoom-target-picker">
      <div
        ref={area}
        className="vt-still-area"
        data-testid="zoom-target-area"
        data-frame={stillFrameLabel(still)}
        style={{ aspectRatio: frame ? `${frame.width} / ${frame.height}` : '16 / 9' }}
        onClick={(e) => {
          if (justDragged.current) {
            justDragged.current = false;
            return;
          }
          const p = pointAt(e.clientX, e.clientY);
          onChange(p.x, p.y);
        }}
      >
        {frame ? <img src={frame.image} alt="" draggable={false} /> : <Text size="1" color="gray" className="vt-still-note">{loading ? t('editor.zoom.loading') : t('editor.zoom.noFrame')}</Text>}
        <div className="vt-zoom-rect" style={{ left: `${x * 100 - span / 2}%`, top: `${y * 100 - span / 2}%`, width: `${span}%`, height: `${span}%` }} />
        <div
          className="vt-zoom-marker"
          data-testid="zoom-target-marker"
          style={{ left: `${x * 100}%`, top: `${y * 100}%` }}
          onPointerDown={(e) => {
            e.stopPropagation();
            e.preventDefault();
            dragging.current = true;
            setDrag({ x, y });
          }}
          onClick={(e) => e.stopPropagation()}
        />
      </div>
      <Flex justify="between">
        <Text size="1" color="gray" data-testid="zoom-target-label">
          X: {Math.round(x * 100)}% · Y: {Math.round(y * 100)}%
        </Text>
      </Flex>
      <Flex direction="column" gap="2">
        <Button size="1" variant="soft" color="gray" data-testid="zoom-reset-center" onClick={() => onChange(0.5, 0.5)}>
          {t('editor.zoom.resetCenter')}
        </Button>
        <Button
          size="1"
          variant="soft"
          color="gray"
          data-testid="zoom-reset-cursor"
          onClick={() => {
            const p = cursorTargetAt(cursor, frameTime, video?.videoWidth ?? 0, video?.videoHeight ?? 0);
            const c = clampZoomTarget(p.x, p.y, segment.level);
            onChange(c.x, c.y);
          }}
        >
          {t('editor.zoom.resetCursor')}
        </Button>
      </Flex>
    </Flex>
  );
}
