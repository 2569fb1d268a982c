// Chooses a text segment's font from the built-in and the machine's fonts: a
// searchable, keyboard-driven list that builds only the rows in view, so two
// thousand system fonts open as fast as ten.
import { Popover, Text, TextField } from '@radix-ui/themes';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_FONT, HEADER_ROW_HEIGHT, fontListRows, highlightParts, listHeight, nextFocus, rowOffsets, sameFont, visibleRange, type FontEntry } from './fontCatalog';
import { trackEditorEvent, trackPanelEvent } from './panelEvents';
import { useFontCatalog } from './useFontCatalog';

const LIST_WIDTH = 264;

export interface FontPickerProps {
  value: FontEntry | null;
  onChange: (font: FontEntry) => void;
  labelSuffix?: string;
}

export function FontPicker({ value, onChange, labelSuffix = '' }: FontPickerProps) {
  const { t } = useTranslation();
  const catalog = useFontCatalog();
  const current = value ?? DEFAULT_FONT;
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [focus, setFocus] = useState<number | null>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [warning, setWarning] = useState<string | null>(null);
  const list = useRef<HTMLDivElement>(null);

  // A system font the page cannot draw is still stored, with a warning.
  useEffect(() => {
    let live = true;
    setWarning(null);
    if (current.source !== 'system') return;
    void (async () => {
      const ok = (await catalog.checkFontLoaded(current)) || (await catalog.loadFont(current));
      if (!live || ok) return;
      setWarning(current.name);
      // The font's name stays out of the event.
      trackEditorEvent('font_unavailable', { font_source: current.source });
    })();
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the check belongs to the font chosen, not to each new object naming it
  }, [current.name, current.source]);

  const rows = useMemo(() => fontListRows(search, catalog.builtinFonts, catalog.systemFonts), [search, catalog.builtinFonts, catalog.systemFonts]);
  const offsets = useMemo(() => rowOffsets(rows), [rows]);
  const fontRows = useMemo(() => rows.flatMap((r, i) => (r.kind === 'font' ? [i] : [])), [rows]);
  const height = listHeight(offsets);
  const [from, to] = visibleRange(offsets, scrollTop, height);

  const close = () => {
    setOpen(false);
    setSearch('');
    setFocus(null);
    setScrollTop(0);
  };

  const choose = (font: FontEntry, method: 'click' | 'keyboard') => {
    trackPanelEvent('change_select', 'select_font_family', { value: font.source, selection_method: method, search_used: search.trim() !== '' });
    onChange(font);
    close();
  };

  const scrollIntoView = (fontIndex: number) => {
    const el = list.current;
    const row = fontRows[fontIndex];
    if (!el || row === undefined) return;
    const top = offsets[row]!;
    const bottom = offsets[row + 1]!;
    if (top < el.scrollTop) el.scrollTop = top - (row > 0 && rows[row - 1]!.kind === 'header' ? HEADER_ROW_HEIGHT : 0);
    else if (bottom > el.scrollTop + height) el.scrollTop = bottom - height;
    setScrollTop(el.scrollTop);
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      close();
      return;
    }
    if (fontRows.length === 0) return;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const next = nextFocus(focus, e.key, fontRows.length);
      setFocus(next);
      if (next !== null) scrollIntoView(next);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (focus === null) return;
      const row = rows[fontRows[focus]!];
      if (row?.kind === 'font') choose(row.font, 'keyboard');
    }
  };

  return (
    <div className="vt-font-picker" data-testid="font-picker">
      <Text as="div" size="2" mb="1">
        {t('editor.font.label')}
        {labelSuffix}
      </Text>
      <Popover.Root open={open} onOpenChange={(o) => (o ? setOpen(true) : close())}>
        <Popover.Trigger>
          <button type="button" className="vt-font-button" data-testid="font-picker-button" data-loading={catalog.isLoading} aria-busy={catalog.isLoading} style={{ fontFamily: current.family }}>
            <span>{current.name}</span>
            <span aria-hidden>▾</span>
          </button>
        </Popover.Trigger>
        <Popover.Content width="280px" side="bottom" align="start" className="vt-font-popover" onOpenAutoFocus={(e) => e.preventDefault()}>
          <TextField.Root
            size="1"
            autoFocus
            placeholder={t('editor.font.search')}
            value={search}
            data-testid="font-search"
            onChange={(e) => {
              setSearch(e.target.value);
              setFocus(null);
              setScrollTop(0);
              if (list.current) list.current.scrollTop = 0;
            }}
            onKeyDown={onKeyDown}
          />
          {rows.length === 0 ? (
            <Text as="div" size="1" color="gray" className="vt-font-empty" data-testid="font-empty">
              {t('editor.font.noFonts')}
            </Text>
          ) : (
            <div ref={list} className="vt-font-list" data-testid="font-list" style={{ height, width: LIST_WIDTH }} onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}>
              <div style={{ height: offsets[rows.length], position: 'relative' }}>
                {rows.slice(from, to).map((row, k) => {
                  const i = from + k;
                  const style = { top: offsets[i], height: offsets[i + 1]! - offsets[i]! };
                  if (row.kind === 'header') {
                    return (
                      <div key={`h-${row.group}`} className="vt-font-header" style={style} data-testid="font-group">
                        {t(row.group === 'builtin' ? 'editor.font.builtin' : 'editor.font.system')}
                      </div>
                    );
                  }
                  const [a, b, c] = highlightParts(row.font.name, search);
                  return (
                    <button
                      key={`f-${row.font.source}-${row.font.name}`}
                      type="button"
                      className="vt-font-row"
                      data-testid="font-row"
                      data-name={row.font.name}
                      data-focused={focus === row.index}
                      aria-selected={sameFont(row.font, current)}
                      style={{ ...style, fontFamily: `${row.font.family}, ${row.font.fallback}` }}
                      onClick={() => choose(row.font, 'click')}
                    >
                      <span className="vt-font-name">
                        {a}
                        {b ? <mark>{b}</mark> : null}
                        {c}
                      </span>
                      {sameFont(row.font, current) ? <span aria-hidden>✓</span> : null}
                    </button>
                  );
                })}
              </div>
            </div>
          )}
        </Popover.Content>
      </Popover.Root>
      {warning ? (
        <Text as="div" size="1" color="amber" mt="1" data-testid="font-warning">
          {t('editor.font.unavailable', { name: warning })}
        </Text>
      ) : null}
    </div>
  );
}
