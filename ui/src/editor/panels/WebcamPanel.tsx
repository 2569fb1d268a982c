// The webcam overlay of the selected video segments. It edits each segment's
// own webcam record; the first selected segment's values are shown.
import { Flex, Text, Tooltip } from '@radix-ui/themes';
import { useAtomValue, useSetAtom } from 'jotai';
import { useTranslation } from 'react-i18next';
import { hasWebcam, projectFieldCells, segmentSelection, selectedVideoSegments } from '../state/cells';
import { EmptyNote, PanelCard, SliderRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';
import { WEBCAM_LAYOUTS, isPipLayout, isSplitLayout, mergeWebcam, panelWebcam, shadowIntensityOf, webcamShadowFromIntensity, type WebcamChange } from './webcamSettings';

function LayoutGlyph({ layout }: { layout: string }) {
  const cam: Record<string, [number, number, number, number]> = {
    'pip-top-left': [2, 2, 7, 5],
    'pip-top-right': [15, 2, 7, 5],
    'pip-bottom-left': [2, 11, 7, 5],
    'pip-bottom-right': [15, 11, 7, 5],
    'split-left': [1, 1, 8, 16],
    'split-right': [15, 1, 8, 16],
    full: [1, 1, 22, 16],
  };
  const r = cam[layout];
  return (
    <svg width="28" height="21" viewBox="0 0 24 18" aria-hidden>
      <rect x="0.5" y="0.5" width="23" height="17" rx="2" fill="none" stroke="currentColor" strokeWidth="1" />
      {r ? <rect x={r[0]} y={r[1]} width={r[2]} height={r[3]} rx="1" fill="currentColor" opacity="0.8" /> : <path d="M6 5l12 8M18 5 6 13" stroke="currentColor" strokeWidth="1.2" />}
    </svg>
  );
}

export function WebcamPanel() {
  const { t } = useTranslation();
  const webcam = useAtomValue(hasWebcam);
  const selected = useAtomValue(selectedVideoSegments);
  const ids = useAtomValue(segmentSelection).video;
  const setVideo = useSetAtom(projectFieldCells.mainVideoSegments);
  if (webcam !== true) return <EmptyNote title={t('editor.webcam.noWebcam')} body={t('editor.webcam.noWebcamHint')} />;
  if (selected.length === 0) return <EmptyNote title={t('editor.webcam.selectSegment')} body={t('editor.webcam.selectSegmentHint')} />;

  const w = panelWebcam(selected[0]);
  const write = (change: WebcamChange) => setVideo((list) => mergeWebcam(list, ids, change));
  const pct = (v: number) => `${Math.round(v * 100)}%`;
  const pip = isPipLayout(w.layout);
  const intensity = shadowIntensityOf(w.style.shadow);

  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.webcam.position')}>
        <div className="vt-choice-grid" style={{ gridTemplateColumns: 'repeat(4, 1fr)' }} data-testid="webcam-layouts">
          {WEBCAM_LAYOUTS.map((l) => (
            <Tooltip key={l} content={t(`editor.webcam.layouts.${l}`)}>
              <button
                type="button"
                className="vt-choice"
                data-value={l}
                aria-label={t(`editor.webcam.layouts.${l}`)}
                aria-pressed={w.layout === l}
                onClick={() => {
                  write({ webcam: { layout: l } });
                  trackPanelEvent('click_button', 'button_webcam_layout', { layout: l });
                }}
              >
                <LayoutGlyph layout={l} />
              </button>
            </Tooltip>
          ))}
        </div>
        {w.layout !== 'hidden' && pip ? (
          <SliderRow id="slider-webcam-size" label={t('editor.webcam.size')} valueText={pct(w.size)} value={Math.round(w.size * 100)} min={10} max={50} step={5} onChange={(v) => {
            write({ webcam: { size: v / 100 } });
            trackPanelEvent('change_slider', 'slider_webcam_size', { value: v });
          }} />
        ) : null}
        {w.layout !== 'hidden' && isSplitLayout(w.layout) ? (
          <SliderRow id="slider-webcam-split" label={t('editor.webcam.splitRatio')} valueText={pct(w.splitRatio)} value={Math.round(w.splitRatio * 100)} min={20} max={50} step={5} onChange={(v) => {
            write({ webcam: { splitRatio: v / 100 } });
            trackPanelEvent('change_slider', 'slider_webcam_split_ratio', { value: v });
          }} />
        ) : null}
        {w.layout !== 'hidden' ? (
          <SwitchRow id="switch-webcam-auto-resize" label={t('editor.webcam.autoResize')} checked={w.autoResizeWithZoom} disabled={!pip} onChange={(on) => {
            write({ webcam: { autoResizeWithZoom: on } });
            trackPanelEvent('change_toggle', 'toggle_webcam_auto_resize_zoom', { enabled: on });
          }} />
        ) : null}
      </PanelCard>
      {w.layout !== 'hidden' ? (
        <PanelCard title={t('editor.webcam.style')}>
          <SliderRow id="slider-webcam-border" label={t('editor.webcam.border')} valueText={`${w.style.borderWidth}px`} value={w.style.borderWidth} min={0} max={8} step={1} onChange={(v) => {
            write({ style: { borderWidth: v } });
            trackPanelEvent('change_slider', 'slider_webcam_border_width', { value: v });
          }} />
          <Flex align="center" justify="between">
            <Text size="2">{t('editor.webcam.borderColor')}</Text>
            <input type="color" className="vt-color-input" data-testid="webcam-border-color" value={/^#[0-9a-f]{6}$/i.test(w.style.borderColor) ? w.style.borderColor.toLowerCase() : '#ffffff'} onChange={(e) => {
              write({ style: { borderColor: e.target.value } });
              trackPanelEvent('click_button', 'button_webcam_border_color', { color: e.target.value });
            }} />
          </Flex>
          <SliderRow id="slider-webcam-shadow" label={t('editor.webcam.shadow')} valueText={pct(intensity)} value={Math.round(intensity * 100)} min={0} max={100} step={5} onChange={(v) => {
            write({ shadow: webcamShadowFromIntensity(v / 100) });
            trackPanelEvent('change_slider', 'slider_webcam_shadow_intensity', { value: v });
          }} />
          <SliderRow id="slider-webcam-opacity" label={t('editor.webcam.opacity')} valueText={pct(w.style.opacity)} value={Math.round(w.style.opacity * 100)} min={20} max={100} step={5} onChange={(v) => {
            write({ style: { opacity: v / 100 } });
            trackPanelEvent('change_slider', 'slider_webcam_opacity', { value: v });
          }} />
        </PanelCard>
      ) : null}
    </Flex>
  );
}
