// The custom cursor mode's list: one row per cursor type, each choosing the
// drawing shown for that type or keeping its default.
import { Flex, IconButton, Select, Text, Tooltip } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';
import { CURSOR_SHAPES_BY_ID, CURSOR_TYPE_LABELS, CURSOR_TYPES, SYSTEM_CURSOR_SHAPES, cursorShapeChoices, type CursorShapeChoice } from '../cursor/shapes';
import type { CursorType } from '../cursor/types';
import { CursorShapeSvg } from './cursorShapeIcon';
import { trackPanelEvent } from './panelEvents';

const DEFAULT_VALUE = '__default__';
const GROUPS: { group: CursorShapeChoice['group']; key: string }[] = [
  { group: 'basic', key: 'editor.cursor.mapping.basic' },
  { group: 'macos', key: 'editor.cursor.mapping.macos' },
  { group: 'windows', key: 'editor.cursor.mapping.windows' },
];

export function CursorTypeMappingRow(p: { type: CursorType; mapped: string | undefined; choices: readonly CursorShapeChoice[]; onChange: (id: string | null) => void }) {
  const { t } = useTranslation();
  const fallback = SYSTEM_CURSOR_SHAPES[p.type];
  const shown = (p.mapped && CURSOR_SHAPES_BY_ID.get(p.mapped)) || fallback;
  const label = CURSOR_TYPE_LABELS[p.type];
  return (
    <Flex align="center" gap="2" className="vt-mapping-row" data-testid={`mapping-${p.type}`}>
      <span className="vt-mapping-icon">
        <CursorShapeSvg set={shown} size={20} />
      </span>
      <Text size="2" style={{ flex: 1 }}>
        {t(label.key, { defaultValue: label.en })}
      </Text>
      <Select.Root
        size="1"
        value={p.mapped ?? DEFAULT_VALUE}
        onValueChange={(v) => {
          trackPanelEvent('change_select', 'select_cursor_type_mapping', { value: v, cursorType: p.type });
          p.onChange(v === DEFAULT_VALUE ? null : v);
        }}
      >
        <Select.Trigger style={{ width: 130 }} />
        <Select.Content position="popper">
          <Select.Item value={DEFAULT_VALUE}>
            {t('editor.cursor.mapping.default')} ({fallback?.name ?? 'Arrow'})
          </Select.Item>
          <Select.Separator />
          {GROUPS.map((g) => (
            <Select.Group key={g.group}>
              <Select.Label>{t(g.key)}</Select.Label>
              {p.choices
                .filter((c) => c.group === g.group)
                .map((c) => (
                  <Select.Item key={c.id} value={c.id}>
                    <Flex align="center" gap="2" asChild>
                      <span>
                        <CursorShapeSvg set={c.preset} size={16} />
                        {c.name}
                      </span>
                    </Flex>
                  </Select.Item>
                ))}
            </Select.Group>
          ))}
        </Select.Content>
      </Select.Root>
    </Flex>
  );
}

export function CursorTypeMappingList({ mappings, onChange }: { mappings: Record<string, string>; onChange: (next: Record<string, string>) => void }) {
  const { t } = useTranslation();
  const choices = cursorShapeChoices();
  const hasKeys = Object.keys(mappings).length > 0;
  return (
    <Flex direction="column" gap="2" data-testid="cursor-mappings">
      <Flex align="center" justify="between">
        <Text size="2" weight="medium">
          {t('editor.cursor.mapping.title')}
        </Text>
        {hasKeys ? (
          <Tooltip content={t('editor.cursor.mapping.reset')}>
            <IconButton
              size="1"
              variant="ghost"
              data-testid="reset-cursor-mappings"
              aria-label={t('editor.cursor.mapping.reset')}
              onClick={() => {
                trackPanelEvent('click_button', 'button_reset_cursor_mappings');
                onChange({});
              }}
            >
              ↺
            </IconButton>
          </Tooltip>
        ) : null}
      </Flex>
      <Text size="1" color="gray">
        {t('editor.cursor.mapping.help')}
      </Text>
      {CURSOR_TYPES.map((type) => (
        <CursorTypeMappingRow
          key={type}
          type={type}
          mapped={mappings[type]}
          choices={choices}
          onChange={(id) => {
            const next = { ...mappings };
            if (id === null) delete next[type];
            else next[type] = id;
            onChange(next);
          }}
        />
      ))}
    </Flex>
  );
}
