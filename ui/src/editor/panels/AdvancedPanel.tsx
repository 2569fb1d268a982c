// Motion blur over the whole video; each change replaces the record.
import { Flex } from '@radix-ui/themes';
import { useAtom } from 'jotai';
import { useTranslation } from 'react-i18next';
import { projectFieldCells } from '../state/cells';
import type { MotionBlurSettings } from '../state/project';
import { PanelCard, SliderRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';

export function AdvancedPanel() {
  const { t } = useTranslation();
  const [blur, setBlur] = useAtom(projectFieldCells.motionBlur);
  const set = (change: Partial<MotionBlurSettings>) => setBlur((b) => ({ ...b, ...change }));
  const slid = (id: string) => (value: number) => trackPanelEvent('change_slider', id, { value });
  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.advanced.motionBlur')}>
        <SwitchRow
          id="switch-motion-blur"
          label={t('editor.advanced.motionBlur')}
          checked={blur.enabled}
          onChange={(on) => {
            set({ enabled: on });
            trackPanelEvent('change_toggle', 'toggle_motion_blur_v2', { enabled: on });
          }}
        />
        {blur.enabled ? (
          <>
            <SliderRow id="slider-blur-strength" label={t('editor.advanced.strength')} valueText={`${Math.round(blur.strength * 100)}%`} value={blur.strength} min={0.01} max={1} step={0.01} onChange={(v) => set({ strength: v })} onCommit={slid('slider_motion_blur_strength_v2')} />
            <SliderRow id="slider-blur-shutter" label={t('editor.advanced.shutterAngle')} valueText={`${Math.round(blur.shutterAngle * 360)}°`} value={blur.shutterAngle} min={0.1} max={1} step={0.1} onChange={(v) => set({ shutterAngle: v })} onCommit={slid('slider_motion_blur_shutter_angle_v2')} />
            <SliderRow id="slider-blur-samples" label={t('editor.advanced.quality')} valueText={`${blur.samples} ${t('editor.advanced.samples')}`} value={blur.samples} min={4} max={16} step={2} onChange={(v) => set({ samples: v })} onCommit={slid('slider_motion_blur_samples_v2')} />
          </>
        ) : null}
      </PanelCard>
    </Flex>
  );
}
