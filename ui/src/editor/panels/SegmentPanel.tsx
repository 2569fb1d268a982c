// The selected video segments: their speed, which re-times the timeline and
// carries the overlays with it, and the volume of each recorded track.
import { Flex, Separator, Slider, Switch, Text } from '@radix-ui/themes';
import { useAtomValue, useSetAtom, useStore } from 'jotai';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { gestureActive, hasMicrophone, hasSystemAudio, projectFieldCells, projectPatch, projectState, segmentSelection, selectedVideoSegments } from '../state/cells';
import { SpeedGesture } from '../timeline/edits';
import type { SegmentAudio } from '../timeline/types';
import { CountBadge, EmptyNote, PanelCard, SliderRow } from './PanelControls';
import { commonValue, formatTimecode, updateSelected } from './panelValues';

type Track = 'system' | 'mic';

function AudioTrack({ track }: { track: Track }) {
  const { t } = useTranslation();
  const selected = useAtomValue(selectedVideoSegments);
  const ids = useAtomValue(segmentSelection).video;
  const setVideo = useSetAtom(projectFieldCells.mainVideoSegments);
  const volumeKey = track === 'system' ? 'systemVolume' : 'micVolume';
  const mutedKey = track === 'system' ? 'systemMuted' : 'micMuted';
  const volume = commonValue(selected, (s) => s.audio?.[volumeKey] ?? 1);
  const muted = commonValue(selected, (s) => s.audio?.[mutedKey] ?? false);
  const common = volume.mixed ? 1 : volume.value ?? 1;
  const [shown, setShown] = useState(common);
  useEffect(() => setShown(common), [common]);

  const write = (change: Partial<SegmentAudio>) =>
    setVideo((list) => updateSelected(list, ids, (s) => ({ ...s, audio: { ...s.audio, ...change } })));
  const status = volume.mixed || muted.mixed ? t('editor.panels.mixed') : muted.value ? t('editor.segment.muted') : `${Math.round(common * 100)}%`;
  const isMuted = !muted.mixed && muted.value === true;

  return (
    <Flex direction="column" gap="2" data-testid={`audio-${track}`}>
      <Flex align="center" justify="between">
        <Text size="2">{t(track === 'system' ? 'editor.segment.systemAudio' : 'editor.segment.microphone')}</Text>
        <Flex align="center" gap="2">
          <Text size="1" color="gray" data-testid={`audio-${track}-status`}>
            {status}
          </Text>
          <Switch size="1" data-testid={`audio-${track}-switch`} checked={!muted.mixed && !muted.value} onCheckedChange={(on) => write({ [mutedKey]: !on })} />
        </Flex>
      </Flex>
      <Slider
        size="1"
        data-testid={`audio-${track}-volume`}
        value={[shown]}
        min={0}
        max={4}
        step={0.05}
        disabled={isMuted}
        onValueChange={(v) => setShown(v[0]!)}
        onValueCommit={(v) => write({ [volumeKey]: v[0]! })}
      />
    </Flex>
  );
}

export function SegmentPanel() {
  const { t } = useTranslation();
  const selected = useAtomValue(selectedVideoSegments);
  const ids = useAtomValue(segmentSelection).video;
  const patch = useSetAtom(projectPatch);
  const store = useStore();
  const system = useAtomValue(hasSystemAudio);
  const mic = useAtomValue(hasMicrophone);
  const gesture = useRef(new SpeedGesture());

  if (selected.length === 0) return <EmptyNote title={t('editor.segment.none')} />;
  const speed = commonValue(selected, (s) => s.speed);
  const one = selected.length === 1 ? selected[0]! : null;

  const onSpeed = (value: number) => {
    const p = store.get(projectState);
    const lists = { mainVideoSegments: p.mainVideoSegments, textSegments: p.textSegments, zoomSegments: p.zoomSegments };
    if (!store.get(gestureActive)) gesture.current.end();
    patch(gesture.current.apply(lists, ids, value));
    if (!store.get(gestureActive)) gesture.current.end();
  };

  return (
    <Flex direction="column" gap="4">
      {selected.length > 1 ? <CountBadge count={selected.length} label={t('editor.segment.segmentsSelected')} /> : null}
      <PanelCard title={t('editor.segment.title')}>
        {one ? (
          <Flex direction="column" gap="1" data-testid="segment-time-range">
            <Text size="2" weight="medium">
              {t('editor.segment.timeRange')}
            </Text>
            <Text size="1" color="gray">
              {t('editor.segment.start')} {formatTimecode(one.startTime)} · {t('editor.segment.end')} {formatTimecode(one.endTime)}
            </Text>
          </Flex>
        ) : null}
        <div onPointerDownCapture={() => gesture.current.end()}>
          <SliderRow
            id="slider-segment-speed"
            label={t('editor.segment.speed')}
            valueText={speed.mixed ? t('editor.panels.mixed') : `${speed.value!.toFixed(1)}x`}
            value={speed.mixed ? 1 : speed.value!}
            min={0.25}
            max={4}
            step={0.25}
            onChange={onSpeed}
            onCommit={() => gesture.current.end()}
          />
        </div>
        {system || mic ? (
          <>
            <Separator size="4" />
            <Text size="2" weight="medium">
              {t('editor.segment.audio')}
            </Text>
            {system ? <AudioTrack track="system" /> : null}
            {mic ? <AudioTrack track="mic" /> : null}
          </>
        ) : null}
      </PanelCard>
    </Flex>
  );
}
