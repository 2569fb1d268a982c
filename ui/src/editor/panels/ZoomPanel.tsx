// The selected zoom segments: level, aim, easing and the lengths of the zoom
// in and out. Every write replaces the selected segments in the zoom list.
import { Flex, Select, Text } from '@radix-ui/themes';
import { useAtomValue, useSetAtom } from 'jotai';
import { useTranslation } from 'react-i18next';
import { projectFieldCells, selectedZoomSegments, segmentSelection } from '../state/cells';
import type { ZoomSegment } from '../timeline/types';
import { CountBadge, EmptyNote, PanelCard, SliderRow } from './PanelControls';
import { commonValue, updateSelected } from './panelValues';
import { ZoomTargetPicker } from './ZoomTargetPicker';
import { ZOOM_EASINGS, withZoomLevel } from './zoomSettings';

export function ZoomPanel() {
  const { t } = useTranslation();
  const selected = useAtomValue(selectedZoomSegments);
  const ids = useAtomValue(segmentSelection).zoom;
  const setZooms = useSetAtom(projectFieldCells.zoomSegments);
  if (selected.length === 0) return <EmptyNote title={t('editor.zoom.selectFirst')} />;

  const write = (change: Partial<ZoomSegment>) => setZooms((list) => updateSelected(list, ids, (z) => ({ ...z, ...change })));
  const level = commonValue(selected, (z) => z.level);
  const easing = commonValue(selected, (z) => z.easing);
  const easeIn = commonValue(selected, (z) => z.easeIn);
  const easeOut = commonValue(selected, (z) => z.easeOut);
  const mixed = t('editor.panels.mixed');
  const secs = (v: number) => `${v.toFixed(1)}s`;

  return (
    <Flex direction="column" gap="4">
      {selected.length > 1 ? <CountBadge count={selected.length} label={t('editor.zoom.zoomsSelected')} /> : null}
      {selected.length === 1 ? (
        <PanelCard title={t('editor.zoom.target')}>
          <ZoomTargetPicker key={selected[0]!.id} segment={selected[0]!} onChange={(x, y) => write({ targetX: x, targetY: y })} />
        </PanelCard>
      ) : null}
      <PanelCard title={t('editor.zoom.title')}>
        <SliderRow
          id="slider-zoom-level"
          label={t('editor.zoom.level')}
          valueText={level.mixed ? mixed : `${level.value!.toFixed(1)}x`}
          value={level.mixed ? 2 : level.value!}
          min={1}
          max={4}
          step={0.1}
          onChange={(v) => setZooms((list) => withZoomLevel(list, ids, Math.round(v * 10) / 10))}
        />
        <Flex direction="column" gap="1">
          <Text size="2">{t('editor.zoom.animationType')}</Text>
          <Select.Root size="1" value={easing.mixed ? '' : easing.value} onValueChange={(v) => write({ easing: v })}>
            <Select.Trigger placeholder={mixed} data-testid="zoom-easing" />
            <Select.Content position="popper">
              {ZOOM_EASINGS.map((e) => (
                <Select.Item key={e} value={e}>
                  {t(`editor.zoom.easings.${e}`)}
                </Select.Item>
              ))}
            </Select.Content>
          </Select.Root>
        </Flex>
        <SliderRow id="slider-zoom-ease-in" label={t('editor.zoom.easeIn')} valueText={easeIn.mixed ? mixed : secs(easeIn.value!)} value={easeIn.mixed ? 0.5 : easeIn.value!} min={0.1} max={2} step={0.1} onChange={(v) => write({ easeIn: Math.round(v * 10) / 10 })} />
        <SliderRow id="slider-zoom-ease-out" label={t('editor.zoom.easeOut')} valueText={easeOut.mixed ? mixed : secs(easeOut.value!)} value={easeOut.mixed ? 0.5 : easeOut.value!} min={0.1} max={2} step={0.1} onChange={(v) => write({ easeOut: Math.round(v * 10) / 10 })} />
      </PanelCard>
    </Flex>
  );
}
