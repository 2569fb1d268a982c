// The crop panel: switching the crop on, the ratio it is held to, and the
// rectangle drawn on a still frame of the capture's middle. A drag shows its
// rectangle at once and writes it once, at release.
import { Button, Flex, Text } from '@radix-ui/themes';
import { useAtom, useAtomValue } from 'jotai';
import { useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { mainVideoElement, projectFieldCells, sourceDuration } from '../state/cells';
import {
  CROP_HANDLES, CROP_RATIO_CHOICES, FULL_FRAME, captureFrameRatio, cropForRatio, cropLabel, cropRatioValue, dragCropHandle, fractionRatio,
  moveCropBody, type CropHandle, type CropRect,
} from './cropGeometry';
import { PanelCard, SegmentedRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';
import { stillFrameLabel, useStillFrame } from './useStillFrame';

interface Drag {
  handle: CropHandle | 'body';
  x: number;
  y: number;
  start: CropRect;
}

export interface CropRegionEditorProps {
  region: CropRect;
  aspectRatio: string;
  frameRatio: number;
  onChange: (rect: CropRect) => void;
  // What the rectangle is drawn over: the still frame or its placeholder.
  picture?: ReactNode;
  frameState?: string;
}

export function CropRegionEditor({ region, aspectRatio, frameRatio, onChange, picture, frameState }: CropRegionEditorProps) {
  const area = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const [shown, setShown] = useState<CropRect | null>(null);
  const rect = shown ?? region;
  const ratio = fractionRatio(cropRatioValue(aspectRatio, frameRatio), frameRatio);

  const computed = (d: Drag, e: { clientX: number; clientY: number }): CropRect => {
    const box = area.current!.getBoundingClientRect();
    const dx = (e.clientX - d.x) / box.width;
    const dy = (e.clientY - d.y) / box.height;
    return d.handle === 'body' ? moveCropBody(d.start, dx, dy) : dragCropHandle(d.start, d.handle, dx, dy, ratio);
  };

  const begin = (handle: Drag['handle']) => (e: React.PointerEvent) => {
    e.preventDefault();
    e.stopPropagation();
    const d: Drag = { handle, x: e.clientX, y: e.clientY, start: rect };
    drag.current = d;
    setShown(rect);
    const move = (ev: PointerEvent) => setShown(computed(d, ev));
    const up = (ev: PointerEvent) => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      drag.current = null;
      const final = computed(d, ev);
      setShown(null);
      onChange(final);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const pc = (v: number) => `${v * 100}%`;
  return (
    <>
      <div className="vt-still-area vt-crop-area" data-testid="crop-area" data-frame={frameState} style={{ aspectRatio: `${frameRatio}` }}>
      {picture}
      <div ref={area} className="vt-crop-overlay" data-testid="crop-overlay">
        <div className="vt-crop-dim" style={{ left: 0, top: 0, width: '100%', height: pc(rect.y) }} />
        <div className="vt-crop-dim" style={{ left: 0, top: pc(rect.y + rect.height), width: '100%', bottom: 0 }} />
        <div className="vt-crop-dim" style={{ left: 0, top: pc(rect.y), width: pc(rect.x), height: pc(rect.height) }} />
        <div className="vt-crop-dim" style={{ left: pc(rect.x + rect.width), top: pc(rect.y), right: 0, height: pc(rect.height) }} />
        <div
          className="vt-crop-rect"
          data-testid="crop-rect"
          style={{ left: pc(rect.x), top: pc(rect.y), width: pc(rect.width), height: pc(rect.height) }}
          onPointerDown={begin('body')}
        >
          <div className="vt-crop-grid" />
          {CROP_HANDLES.map((h) => (
            <div key={h} className={`vt-crop-handle vt-crop-${h}`} data-testid={`crop-handle-${h}`} onPointerDown={begin(h)} />
          ))}
        </div>
      </div>
      </div>
      <Text size="1" color="gray" data-testid="crop-label">
        {cropLabel(rect)}
      </Text>
    </>
  );
}

export function CropPanel() {
  const { t } = useTranslation();
  const [crop, setCrop] = useAtom(projectFieldCells.cropRegion);
  const [aspect, setAspect] = useAtom(projectFieldCells.cropAspectRatio);
  const video = useAtomValue(mainVideoElement);
  const duration = useAtomValue(sourceDuration);
  const still = useStillFrame(video, 'crop', duration / 2);
  const { frame, loading } = still;
  const captureSize = video ? { width: video.videoWidth, height: video.videoHeight } : null;
  const frameRatio = captureFrameRatio(frame, captureSize);

  const chooseRatio = (value: string) => {
    setAspect(value);
    trackPanelEvent('click_button', 'button_crop_aspect', { value });
    const r = fractionRatio(cropRatioValue(value, frameRatio), frameRatio);
    if (r !== null) setCrop((c) => ({ ...c, ...cropForRatio(c, r) }));
  };

  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.crop.title')}>
        <SwitchRow
          id="switch-crop"
          label={t('editor.crop.enable')}
          checked={crop.enabled}
          onChange={(on) => {
            setCrop((c) => ({ ...c, enabled: on }));
            trackPanelEvent('change_toggle', 'toggle_crop', { enabled: on });
          }}
        />
        {crop.enabled ? (
          <>
            <SegmentedRow
              id="crop-aspect"
              label={t('editor.crop.aspectRatio')}
              value={aspect}
              choices={CROP_RATIO_CHOICES.map((r) => ({ value: r, label: r === 'free' ? t('editor.crop.free') : r }))}
              onChange={chooseRatio}
            />
            <Flex direction="column" gap="2">
              <Text size="2" weight="medium">
                {t('editor.crop.region')}
              </Text>
              <CropRegionEditor
                region={crop}
                aspectRatio={aspect}
                frameRatio={frameRatio}
                frameState={stillFrameLabel(still)}
                picture={frame ? <img src={frame.image} alt="" draggable={false} /> : <Text size="1" color="gray" className="vt-still-note">{loading ? t('editor.zoom.loading') : t('editor.zoom.noFrame')}</Text>}
                onChange={(r) => setCrop((c) => ({ ...c, ...r }))}
              />
              <Button size="1" variant="soft" color="gray" data-testid="crop-reset" onClick={() => setCrop((c) => ({ ...c, ...FULL_FRAME }))}>
                {t('editor.crop.reset')}
              </Button>
            </Flex>
            <Text size="1" color="gray">
              {t('editor.crop.note')}
            </Text>
          </>
        ) : null}
      </PanelCard>
    </Flex>
  );
}
