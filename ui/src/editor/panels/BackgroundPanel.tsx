// The look of the whole video: the canvas shape, the frame's padding, corners,
// blur and shadow, and what lies behind it.
import { Flex, Text } from '@radix-ui/themes';
import { useAtom, useAtomValue } from 'jotai';
import { useTranslation } from 'react-i18next';
import { GRADIENT_PRESETS } from '../renderer/background';
import { WALLPAPER_GROUPS } from '../renderer/wallpapers';
import { projectFieldCells, recordingFolder, recordingId } from '../state/cells';
import { BACKGROUND_TYPES, CANVAS_ASPECT_RATIOS, SOLID_COLORS, gradientSwatchCss } from './backgroundOptions';
import { CustomWallpaperPicker } from './CustomWallpaperPicker';
import { AdvancedSection, ChoiceGrid, PanelCard, SegmentedRow, SliderRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';

const slid = (id: string) => (value: number) => trackPanelEvent('change_slider', id, { value });

function SolidColors() {
  const { t } = useTranslation();
  const [color, setColor] = useAtom(projectFieldCells.solidColor);
  return (
    <Flex direction="column" gap="3">
      <div className="vt-swatch-grid" style={{ gridTemplateColumns: 'repeat(4, 1fr)' }} data-testid="solid-swatches">
        {SOLID_COLORS.map((c) => (
          <button
            key={c}
            type="button"
            className="vt-swatch"
            style={{ background: c }}
            title={c}
            data-value={c}
            aria-pressed={c.toLowerCase() === color.toLowerCase()}
            onClick={() => {
              setColor(c);
              trackPanelEvent('click_button', 'button_solid_color', { color: c });
            }}
          />
        ))}
      </div>
      <Flex align="center" justify="between" gap="2">
        <Text size="2">{t('editor.background.customColor')}</Text>
        <Flex align="center" gap="2">
          <Text size="1" color="gray" data-testid="solid-color-text">
            {color.toUpperCase()}
          </Text>
          <input
            type="color"
            className="vt-color-input"
            data-testid="solid-color-input"
            value={/^#[0-9a-f]{6}$/i.test(color) ? color : '#000000'}
            onChange={(e) => setColor(e.target.value)}
            onBlur={(e) => trackPanelEvent('change_select', 'select_bg_custom_color', { value: e.target.value })}
          />
        </Flex>
      </Flex>
    </Flex>
  );
}

function Gradients() {
  const [index, setIndex] = useAtom(projectFieldCells.selectedGradient);
  return (
    <div className="vt-swatch-grid" style={{ gridTemplateColumns: 'repeat(2, 1fr)' }} data-testid="gradient-swatches">
      {GRADIENT_PRESETS.map((g, i) => (
        <button
          key={g.name}
          type="button"
          className="vt-swatch vt-swatch-wide"
          style={{ background: gradientSwatchCss(g) }}
          title={g.name}
          data-value={i}
          aria-pressed={i === index}
          onClick={() => {
            setIndex(i);
            trackPanelEvent('click_button', 'button_gradient', { index: String(i) });
          }}
        />
      ))}
    </div>
  );
}

function Wallpapers() {
  const { t } = useTranslation();
  const [selected, setSelected] = useAtom(projectFieldCells.selectedWallpaper);
  return (
    <Flex direction="column" gap="3" data-testid="wallpaper-groups">
      {WALLPAPER_GROUPS.map((g) => (
        <Flex key={g.id} direction="column" gap="2">
          <Text size="1" color="gray" weight="medium">
            {t(g.nameKey)}
          </Text>
          <div className="vt-swatch-grid" style={{ gridTemplateColumns: 'repeat(3, 1fr)' }}>
            {g.wallpapers.map((w) => (
              <button
                key={w.id}
                type="button"
                className="vt-swatch vt-wallpaper"
                data-value={w.id}
                aria-pressed={w.id === selected}
                onClick={() => {
                  setSelected(w.id);
                  trackPanelEvent('click_button', 'button_wallpaper', { wallpaperId: w.id });
                }}
              >
                <img src={w.thumbnail} alt="" loading="lazy" />
              </button>
            ))}
          </div>
        </Flex>
      ))}
    </Flex>
  );
}

function CustomBackground() {
  const id = useAtomValue(recordingId);
  const folder = useAtomValue(recordingFolder);
  const [path, setPath] = useAtom(projectFieldCells.customWallpaperPath);
  if (!id || !folder) return null;
  return <CustomWallpaperPicker recordingId={id} recordingDir={folder} value={path} onChange={setPath} />;
}

export function BackgroundPanel() {
  const { t } = useTranslation();
  const [aspect, setAspect] = useAtom(projectFieldCells.canvasAspectRatio);
  const [padding, setPadding] = useAtom(projectFieldCells.padding);
  const [radius, setRadius] = useAtom(projectFieldCells.borderRadius);
  const [blur, setBlur] = useAtom(projectFieldCells.backgroundBlur);
  const [shadow, setShadow] = useAtom(projectFieldCells.backgroundShadow);
  const [type, setType] = useAtom(projectFieldCells.backgroundType);

  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.background.style')}>
        <SegmentedRow
          id="canvas-aspect"
          label={t('editor.background.aspectRatio')}
          value={aspect}
          choices={CANVAS_ASPECT_RATIOS.map((r) => ({ value: r, label: r === 'auto' ? t('editor.background.auto') : r }))}
          onChange={(v) => {
            setAspect(v);
            trackPanelEvent('change_select', 'select_canvas_aspect_ratio', { value: v });
          }}
        />
        <SliderRow id="slider-padding" label={t('editor.background.padding')} valueText={`${padding}%`} value={padding} min={0} max={20} step={0.5} onChange={setPadding} onCommit={slid('slider_style_padding_v2')} />
        <AdvancedSection eventId="toggle_style_advanced">
          <SliderRow id="slider-radius" label={t('editor.background.borderRadius')} valueText={`${radius}px`} value={radius} min={0} max={64} step={0.5} onChange={setRadius} onCommit={slid('slider_style_border_radius_v2')} />
          <SliderRow id="slider-blur" label={t('editor.background.blur')} valueText={`${blur}%`} value={blur} min={0} max={100} step={5} onChange={setBlur} onCommit={slid('slider_background_blur')} />
          <SliderRow id="slider-shadow" label={t('editor.background.shadow')} valueText={`${shadow}%`} value={shadow} min={0} max={100} step={5} onChange={setShadow} onCommit={slid('slider_background_shadow')} />
        </AdvancedSection>
      </PanelCard>
      <PanelCard title={t('editor.background.title')}>
        <ChoiceGrid
          id="background-type"
          columns={2}
          value={type}
          choices={BACKGROUND_TYPES.map((b) => ({ value: b, label: t(`editor.background.types.${b}`) }))}
          onChoose={(v) => {
            setType(v);
            trackPanelEvent('click_tab', 'tab_background', { tab_value: v });
          }}
        />
        {type === 'color' ? <SolidColors /> : null}
        {type === 'gradient' ? <Gradients /> : null}
        {type === 'wallpaper' ? <Wallpapers /> : null}
        {type === 'custom' ? <CustomBackground /> : null}
      </PanelCard>
    </Flex>
  );
}
