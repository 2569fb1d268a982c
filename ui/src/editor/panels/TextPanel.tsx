// The selected text segments: shown or not, their words, size, place, font,
// colours, box and transitions. Mixed values show a neutral state.
import { Button, Flex, Select, Text, TextArea } from '@radix-ui/themes';
import { useAtomValue, useSetAtom } from 'jotai';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { projectFieldCells, segmentSelection, selectedTextSegments } from '../state/cells';
import type { TimelineTextSegment } from '../timeline/types';
import { DEFAULT_FONT, fontEntryOf } from './fontCatalog';
import { FontPicker } from './FontPicker';
import { AdvancedSection, CountBadge, EmptyNote, PanelCard, SliderRow, SwitchRow } from './PanelControls';
import { trackPanelEvent } from './panelEvents';
import { commonValue } from './panelValues';
import { TEXT_POSITIONS, TEXT_TRANSITIONS, colorInputValue, copyStyleFromPrevious, mergeTextChange, previousTextSegment, type TextChange } from './textSettings';

export function TextPositionPicker({ value, onChange, disabled }: { value: string | null; onChange: (p: string) => void; disabled?: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="vt-position-grid" data-testid="text-position">
      {TEXT_POSITIONS.map((p) => (
        <button key={p} type="button" className="vt-position-cell" title={t(`editor.text.positions.${p}`)} data-value={p} aria-pressed={p === value} disabled={disabled} onClick={() => onChange(p)}>
          <span />
        </button>
      ))}
    </div>
  );
}

export interface TextTransitionPickerProps {
  inValue: string;
  outValue: string;
  duration: number;
  onIn: (v: string) => void;
  onOut: (v: string) => void;
  onDuration: (v: number) => void;
  disabled?: boolean;
}

export function TextTransitionPicker(p: TextTransitionPickerProps) {
  const { t } = useTranslation();
  const select = (id: string, label: string, value: string, on: (v: string) => void) => (
    <Flex direction="column" gap="1" style={{ flex: 1 }}>
      <Text size="1" color="gray">
        {label}
      </Text>
      <Select.Root size="1" value={value} onValueChange={on} disabled={p.disabled}>
        <Select.Trigger data-testid={id} />
        <Select.Content position="popper">
          {TEXT_TRANSITIONS.map((tr) => (
            <Select.Item key={tr} value={tr}>
              {t(`editor.text.transitions.${tr}`)}
            </Select.Item>
          ))}
        </Select.Content>
      </Select.Root>
    </Flex>
  );
  return (
    <Flex direction="column" gap="3">
      <Flex gap="2">
        {select('text-transition-in', t('editor.text.in'), p.inValue, p.onIn)}
        {select('text-transition-out', t('editor.text.out'), p.outValue, p.onOut)}
      </Flex>
      <SliderRow id="slider-text-duration" label={t('editor.text.duration')} valueText={`${p.duration.toFixed(1)}s`} value={p.duration} min={0.1} max={1} step={0.1} disabled={p.disabled} onChange={(v) => p.onDuration(Math.round(v * 10) / 10)} />
    </Flex>
  );
}

function ContentField({ segment, disabled, onWrite }: { segment: TimelineTextSegment; disabled: boolean; onWrite: (text: string) => void }) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState(segment.content);
  useEffect(() => setDraft(segment.content), [segment.id, segment.content]);
  return (
    <Flex direction="column" gap="1">
      <Text size="2">{t('editor.text.content')}</Text>
      <TextArea
        rows={4}
        data-testid="text-content"
        placeholder={t('editor.text.placeholder')}
        value={draft}
        disabled={disabled}
        onChange={(e) => setDraft(e.target.value)}
        onBlur={() => {
          if (draft !== segment.content) onWrite(draft);
        }}
      />
    </Flex>
  );
}

function Heading({ children }: { children: React.ReactNode }) {
  return (
    <Text as="div" size="1" weight="bold" color="gray" className="vt-subheading">
      {children}
    </Text>
  );
}

export function TextPanel() {
  const { t } = useTranslation();
  const selected = useAtomValue(selectedTextSegments);
  const ids = useAtomValue(segmentSelection).text;
  const list = useAtomValue(projectFieldCells.textSegments);
  const setList = useSetAtom(projectFieldCells.textSegments);
  if (selected.length === 0) return <EmptyNote title={t('editor.text.selectFirst')} />;

  const write = (change: TextChange) => setList((l) => mergeTextChange(l, ids, change));
  const mixedText = t('editor.panels.mixed');
  const mixedSuffix = ` (${mixedText})`;
  const enabled = commonValue(selected, (s) => s.enabled !== false);
  const controlsOff = !enabled.mixed && enabled.value === false;
  const size = commonValue(selected, (s) => s.style?.fontSize ?? 48);
  const position = commonValue(selected, (s) => s.position ?? 'bottom-center');
  const font = commonValue(selected, (s) => fontEntryOf(s.style?.fontFamily) ?? DEFAULT_FONT);
  const weight = commonValue(selected, (s) => s.style?.fontWeight ?? 'normal');
  const align = commonValue(selected, (s) => s.style?.textAlign ?? 'center');
  const color = commonValue(selected, (s) => s.style?.color ?? '#ffffff');
  const bg = commonValue(selected, (s) => s.style?.backgroundColor ?? '');
  const padding = commonValue(selected, (s) => s.style?.padding ?? 8);
  const radius = commonValue(selected, (s) => s.style?.borderRadius ?? 4);
  const tin = commonValue(selected, (s) => s.transition?.in ?? 'fade');
  const tout = commonValue(selected, (s) => s.transition?.out ?? 'fade');
  const tdur = commonValue(selected, (s) => s.transition?.duration ?? 0.3);
  const one = selected.length === 1 ? selected[0]! : null;
  const previous = one ? previousTextSegment(list, one.id) : null;
  const slid = (id: string) => (value: number) => trackPanelEvent('change_slider', id, { value });

  return (
    <Flex direction="column" gap="4">
      {selected.length > 1 ? <CountBadge count={selected.length} label={t('editor.text.segmentsSelected')} /> : null}
      <PanelCard title={t('editor.text.title')}>
        <SwitchRow
          id="switch-text-enabled"
          label={t('editor.text.enable')}
          checked={!enabled.mixed && enabled.value === true}
          note={enabled.mixed ? t('editor.text.mixedEnabled') : undefined}
          onChange={(on) => {
            write({ fields: { enabled: on } });
            trackPanelEvent('change_toggle', 'toggle_text_enabled_v2', { enabled: on });
          }}
        />
        {one ? <ContentField segment={one} disabled={one.enabled === false} onWrite={(content) => write({ fields: { content } })} /> : null}
        <SliderRow id="slider-text-size" label={t('editor.text.fontSize')} valueText={size.mixed ? mixedText : `${size.value}px`} value={size.mixed ? 48 : size.value!} min={12} max={256} step={1} disabled={controlsOff} onChange={(v) => write({ style: { fontSize: v } })} onCommit={slid('slider_text_font_size_v2')} />
        <AdvancedSection eventId="toggle_text_advanced_v2">
          <Flex direction="column" gap="2">
            <Heading>
              {t('editor.text.position')}
              {position.mixed ? mixedSuffix : ''}
            </Heading>
            <TextPositionPicker
              value={position.mixed ? 'bottom-center' : position.value!}
              disabled={controlsOff}
              onChange={(p) => {
                write({ fields: { position: p } });
                trackPanelEvent('change_select', 'select_text_position_v2', { value: p });
              }}
            />
          </Flex>
          <Heading>{t('editor.text.textStyle')}</Heading>
          <FontPicker value={font.mixed ? DEFAULT_FONT : font.value!} labelSuffix={font.mixed ? mixedSuffix : ''} onChange={(f) => write({ style: { fontFamily: f as never } })} />
          <Flex direction="column" gap="1">
            <Text size="2">{t('editor.text.weight')}</Text>
            <div className="vt-choice-grid" style={{ gridTemplateColumns: 'repeat(2, 1fr)' }} data-testid="text-weight">
              {(['normal', 'bold'] as const).map((w) => (
                <button key={w} type="button" className="vt-choice" data-value={w} aria-pressed={!weight.mixed && weight.value === w} disabled={controlsOff} style={{ fontWeight: w }} onClick={() => {
                  write({ style: { fontWeight: w } });
                  trackPanelEvent('click_button', 'button_text_font_weight_v2', { weight: w });
                }}>
                  {t(`editor.text.weights.${w}`)}
                </button>
              ))}
            </div>
          </Flex>
          <Flex direction="column" gap="1">
            <Text size="2">{t('editor.text.align')}</Text>
            <div className="vt-choice-grid" style={{ gridTemplateColumns: 'repeat(3, 1fr)' }} data-testid="text-align">
              {(['left', 'center', 'right'] as const).map((a) => (
                <button key={a} type="button" className="vt-choice" data-value={a} aria-pressed={!align.mixed && align.value === a} disabled={controlsOff} onClick={() => {
                  write({ style: { textAlign: a } });
                  trackPanelEvent('click_button', 'button_text_align_v2', { align: a });
                }}>
                  {t(`editor.text.aligns.${a}`)}
                </button>
              ))}
            </div>
          </Flex>
          <Heading>{t('editor.text.colors')}</Heading>
          <Flex align="center" justify="between">
            <Text size="2">{t('editor.text.textColor')}</Text>
            <input type="color" className="vt-color-input" data-testid="text-color" disabled={controlsOff} value={color.mixed ? '#ffffff' : colorInputValue(color.value, '#ffffff')} onChange={(e) => write({ style: { color: e.target.value } })} onBlur={(e) => trackPanelEvent('change_select', 'select_text_custom_color', { value: e.target.value })} />
          </Flex>
          <Flex align="center" justify="between">
            <Text size="2">{t('editor.text.backgroundColor')}</Text>
            <input type="color" className="vt-color-input" data-testid="text-bg-color" disabled={controlsOff} value={bg.mixed ? '#000000' : colorInputValue(bg.value, '#000000')} onChange={(e) => write({ style: { backgroundColor: e.target.value } })} onBlur={(e) => trackPanelEvent('change_select', 'select_text_bg_custom_color', { value: e.target.value })} />
          </Flex>
          <Heading>{t('editor.text.backgroundStyle')}</Heading>
          <SliderRow id="slider-text-padding" label={t('editor.text.padding')} valueText={padding.mixed ? mixedText : `${padding.value}px`} value={padding.mixed ? 8 : padding.value!} min={0} max={32} step={1} disabled={controlsOff} onChange={(v) => write({ style: { padding: v } })} onCommit={slid('slider_text_padding_v2')} />
          <SliderRow id="slider-text-radius" label={t('editor.text.borderRadius')} valueText={radius.mixed ? mixedText : `${radius.value}px`} value={radius.mixed ? 4 : radius.value!} min={0} max={32} step={1} disabled={controlsOff} onChange={(v) => write({ style: { borderRadius: v } })} onCommit={slid('slider_text_border_radius_v2')} />
          <Heading>
            {t('editor.text.transition')}
            {tin.mixed || tout.mixed || tdur.mixed ? mixedSuffix : ''}
          </Heading>
          <TextTransitionPicker
            inValue={tin.mixed ? 'fade' : tin.value!}
            outValue={tout.mixed ? 'fade' : tout.value!}
            duration={tdur.mixed ? 0.3 : tdur.value!}
            disabled={controlsOff}
            onIn={(v) => write({ transition: { in: v } })}
            onOut={(v) => write({ transition: { out: v } })}
            onDuration={(v) => write({ transition: { duration: v } })}
          />
          {one && previous ? (
            <Button size="1" variant="soft" data-testid="text-copy-previous" onClick={() => {
              trackPanelEvent('click_button', 'button_text_copy_from_previous_v2');
              setList((l) => copyStyleFromPrevious(l, one.id));
            }}>
              {t('editor.text.copyPrevious')}
            </Button>
          ) : null}
        </AdvancedSection>
      </PanelCard>
    </Flex>
  );
}
