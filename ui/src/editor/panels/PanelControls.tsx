// The building blocks every panel is laid out with: a titled card, a slider
// row with its value text, a switch row, a choice grid, and the "Advanced
// Settings" fold that starts closed each time its panel is shown.
import { Box, Flex, SegmentedControl, Slider, Switch, Text } from '@radix-ui/themes';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { trackPanelEvent } from './panelEvents';

export function PanelCard({ title, children, testId }: { title?: ReactNode; children: ReactNode; testId?: string }) {
  return (
    <Box className="vt-panel-card" data-testid={testId}>
      {title ? (
        <Text as="div" size="1" weight="bold" className="vt-panel-heading">
          {title}
        </Text>
      ) : null}
      <Flex direction="column" gap="3">
        {children}
      </Flex>
    </Box>
  );
}

export interface SliderRowProps {
  id: string;
  label: ReactNode;
  valueText: ReactNode;
  value: number;
  min: number;
  max: number;
  step: number;
  disabled?: boolean;
  onChange: (value: number) => void;
  // Called once at release with the final value (the usage event goes here).
  onCommit?: (value: number) => void;
}

export function SliderRow(p: SliderRowProps) {
  return (
    <Flex direction="column" gap="1" data-testid={p.id} data-value={p.value}>
      <Flex justify="between" align="center">
        <Text size="2" color={p.disabled ? 'gray' : undefined}>
          {p.label}
        </Text>
        <Text size="1" color="gray" className="vt-panel-value" data-testid={`${p.id}-value`}>
          {p.valueText}
        </Text>
      </Flex>
      <Slider
        size="1"
        value={[p.value]}
        min={p.min}
        max={p.max}
        step={p.step}
        disabled={p.disabled}
        onValueChange={(v) => p.onChange(v[0]!)}
        onValueCommit={(v) => p.onCommit?.(v[0]!)}
      />
    </Flex>
  );
}

export function SwitchRow(p: { id: string; label: ReactNode; checked: boolean; disabled?: boolean; onChange: (on: boolean) => void; note?: ReactNode }) {
  return (
    <Flex direction="column" gap="1">
      <Text as="label" size="2">
        <Flex justify="between" align="center" gap="2">
          <span>{p.label}</span>
          <Switch size="1" data-testid={p.id} checked={p.checked} disabled={p.disabled} onCheckedChange={p.onChange} />
        </Flex>
      </Text>
      {p.note ? (
        <Text size="1" color="amber">
          {p.note}
        </Text>
      ) : null}
    </Flex>
  );
}

// A labelled segmented control; `onChange` gets the chosen value.
export function SegmentedRow(p: { id: string; label: ReactNode; value: string; choices: readonly Choice[]; onChange: (value: string) => void }) {
  return (
    <Flex direction="column" gap="1">
      <Text size="2">{p.label}</Text>
      <SegmentedControl.Root size="1" value={p.value} data-testid={p.id} onValueChange={p.onChange}>
        {p.choices.map((c) => (
          <SegmentedControl.Item key={c.value} value={c.value}>
            {c.label}
          </SegmentedControl.Item>
        ))}
      </SegmentedControl.Root>
    </Flex>
  );
}

export interface Choice {
  value: string;
  label: ReactNode;
  title?: string;
}

export function ChoiceGrid(p: { id: string; choices: readonly Choice[]; value: string | null | undefined; columns: number; onChoose: (value: string) => void; disabled?: boolean }) {
  return (
    <div className="vt-choice-grid" style={{ gridTemplateColumns: `repeat(${p.columns}, minmax(0, 1fr))` }} data-testid={p.id}>
      {p.choices.map((c) => (
        <button
          key={c.value}
          type="button"
          title={c.title}
          className="vt-choice"
          data-value={c.value}
          aria-pressed={c.value === p.value}
          disabled={p.disabled}
          onClick={() => p.onChoose(c.value)}
        >
          {c.label}
        </button>
      ))}
    </div>
  );
}

export function AdvancedSection({ eventId, children }: { eventId: string; children: ReactNode }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <Flex direction="column" gap="3">
      <button
        type="button"
        className="vt-advanced-toggle"
        aria-expanded={open}
        data-testid={eventId}
        onClick={() => {
          const next = !open;
          setOpen(next);
          trackPanelEvent('change_toggle', eventId, { enabled: next });
        }}
      >
        <span className="vt-advanced-chevron" aria-hidden>
          {open ? '▾' : '▸'}
        </span>
        {t('editor.panels.advancedSettings')}
      </button>
      {open ? children : null}
    </Flex>
  );
}

export function EmptyNote({ title, body, testId }: { title: ReactNode; body?: ReactNode; testId?: string }) {
  return (
    <Flex direction="column" align="center" justify="center" gap="1" className="vt-panel-empty" data-testid={testId}>
      <Text size="2" weight="medium">
        {title}
      </Text>
      {body ? (
        <Text size="1" color="gray" align="center">
          {body}
        </Text>
      ) : null}
    </Flex>
  );
}

export function CountBadge({ count, label }: { count: number; label: ReactNode }) {
  return (
    <Flex align="center" gap="2" className="vt-count-badge" data-testid="selection-count">
      <span className="vt-count">{count}</span>
      <Text size="2">{label}</Text>
    </Flex>
  );
}
