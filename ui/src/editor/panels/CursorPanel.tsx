// How the captured cursor is drawn over the whole video.
import { Callout, Flex, Text } from '@radix-ui/themes';
import { useAtom } from 'jotai';
import { useTranslation } from 'react-i18next';
import { CLICK_SOUNDS } from '../clickSound/clickSounds';
import { CURSOR_THEMES } from '../cursor/shapes';
import { platformName } from '../platform';
import { projectFieldCells } from '../state/cells';
import { CursorShapeSvg } from './cursorShapeIcon';
import { CursorTypeMappingList } from './CursorTypeMappingList';
import { ChoiceGrid, PanelCard, SegmentedRow, SliderRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';

const SMOOTHING = ['off', 'low', 'medium', 'high'] as const;
const CLICK_ANIMATIONS = ['none', 'wave', 'aura'] as const;
const MODES = ['fixed', 'dynamic', 'custom'] as const;

function PresetGrid({ mode }: { mode: 'fixed' | 'dynamic' }) {
  const { t } = useTranslation();
  const [fixedId, setFixedId] = useAtom(projectFieldCells.cursorPresetId);
  const [baseId, setBaseId] = useAtom(projectFieldCells.dynamicBasePresetId);
  const marked = mode === 'fixed' ? fixedId : baseId;
  const write = mode === 'fixed' ? setFixedId : setBaseId;
  return (
    <Flex direction="column" gap="2">
      <Text size="2" weight="medium">
        {t(mode === 'fixed' ? 'editor.cursor.selectPreset' : 'editor.cursor.basePreset')}
      </Text>
      <div className="vt-choice-grid" style={{ gridTemplateColumns: 'repeat(2, 1fr)' }} data-testid="cursor-presets">
        {CURSOR_THEMES.filter((th) => th.id !== 'system').map((th) => (
          <button
            key={th.id}
            type="button"
            className="vt-choice vt-choice-left"
            data-value={th.id}
            aria-pressed={th.id === marked}
            onClick={() => {
              trackPanelEvent('click_button', 'button_cursor_preset', { presetId: th.id });
              write(th.id);
            }}
          >
            <CursorShapeSvg set={th} size={24} />
            <span>{th.name}</span>
          </button>
        ))}
      </div>
    </Flex>
  );
}

export function CursorPanel() {
  const { t } = useTranslation();
  const [show, setShow] = useAtom(projectFieldCells.showCursor);
  const [size, setSize] = useAtom(projectFieldCells.cursorSize);
  const [smoothing, setSmoothing] = useAtom(projectFieldCells.cursorSmoothingPreset);
  const [animation, setAnimation] = useAtom(projectFieldCells.clickAnimationType);
  const [sound, setSound] = useAtom(projectFieldCells.clickSoundType);
  const [volume, setVolume] = useAtom(projectFieldCells.clickSoundVolume);
  const [mode, setMode] = useAtom(projectFieldCells.cursorMode);
  const [mappings, setMappings] = useAtom(projectFieldCells.cursorTypeMappings);

  const sounds = [
    { value: 'none', label: t('editor.cursor.clickSound.none') },
    ...CLICK_SOUNDS.map((s) => ({ value: s.id, label: t(s.nameKey, { defaultValue: s.name }) })),
  ];

  return (
    <Flex direction="column" gap="4">
      <PanelCard title={t('editor.cursor.title')}>
        <SwitchRow
          id="switch-show-cursor"
          label={t('editor.cursor.show')}
          checked={show}
          onChange={(on) => {
            setShow(on);
            trackPanelEvent('change_toggle', 'toggle_show_cursor', { enabled: on });
          }}
        />
        {show ? (
          <>
            <SliderRow id="slider-cursor-size" label={t('editor.cursor.size')} valueText={`${size}px`} value={size} min={12} max={256} step={4} onChange={setSize} onCommit={(v) => trackPanelEvent('change_slider', 'slider_cursor_size', { value: v })} />
            <SegmentedRow
              id="cursor-smoothing"
              label={t('editor.cursor.smoothing')}
              value={smoothing}
              choices={SMOOTHING.map((s) => ({ value: s, label: t(`editor.cursor.smoothingPresets.${s}`) }))}
              onChange={(v) => {
                setSmoothing(v);
                trackPanelEvent('change_select', 'select_cursor_smoothing', { value: v });
              }}
            />
            <Flex direction="column" gap="1">
              <Text size="2">{t('editor.cursor.clickAnimation')}</Text>
              <ChoiceGrid
                id="click-animations"
                columns={3}
                value={animation}
                choices={CLICK_ANIMATIONS.map((a) => ({ value: a, label: t(`editor.cursor.clickAnimations.${a}`) }))}
                onChoose={(v) => {
                  setAnimation(v);
                  trackPanelEvent('change_select', 'select_click_animation', { value: v });
                }}
              />
            </Flex>
            <Flex direction="column" gap="1">
              <Text size="2">{t('editor.cursor.clickSoundTitle')}</Text>
              <ChoiceGrid
                id="click-sounds"
                columns={3}
                value={sound}
                choices={sounds}
                onChoose={(v) => {
                  setSound(v);
                  trackPanelEvent('change_select', 'select_click_sound', { value: v });
                }}
              />
            </Flex>
            {sound !== 'none' ? (
              <SliderRow
                id="slider-click-volume"
                label={t('editor.cursor.volume')}
                valueText={`${Math.round(volume * 100)}%`}
                value={Math.round(volume * 100)}
                min={0}
                max={100}
                step={5}
                onChange={(v) => setVolume(v / 100)}
                onCommit={(v) => trackPanelEvent('change_slider', 'slider_click_sound_volume', { value: v })}
              />
            ) : null}
          </>
        ) : null}
      </PanelCard>
      {show ? (
        <PanelCard title={t('editor.cursor.style')}>
          <SegmentedRow
            id="cursor-mode"
            label={t('editor.cursor.mode')}
            value={mode}
            choices={MODES.map((m) => ({ value: m, label: t(`editor.cursor.modes.${m}`) }))}
            onChange={(v) => {
              setMode(v);
              trackPanelEvent('change_select', 'select_cursor_mode', { value: v });
            }}
          />
          {mode === 'fixed' || mode === 'dynamic' ? <PresetGrid mode={mode} /> : null}
          {mode === 'custom' ? (
            <>
              {platformName() === 'macos' ? (
                <Callout.Root size="1" color="amber">
                  <Callout.Text>{t('editor.cursor.macWarning')}</Callout.Text>
                </Callout.Root>
              ) : null}
              <CursorTypeMappingList mappings={mappings} onChange={setMappings} />
            </>
          ) : null}
        </PanelCard>
      ) : null}
    </Flex>
  );
}
