import { describe, expect, it } from 'vitest';
import {
  BUILTIN_FONTS, fontEntryOf, fontListRows, highlightParts, listHeight, nextFocus, rowOffsets, systemFontEntries, visibleRange,
} from './fontCatalog';

const system = systemFontEntries([
  { name: 'Noto Sans Mono', family: 'Noto Sans Mono' },
  { name: 'DejaVu Serif', family: 'DejaVu Serif' },
  { name: '', family: 'x' },
  { family: 'no name' },
]);

const summary = (search: string) =>
  fontListRows(search, BUILTIN_FONTS, system).map((r) => (r.kind === 'header' ? `#${r.group}` : r.font.name));

describe('font list', () => {
  it('turns core records into system entries, dropping unusable ones', () => {
    expect(system.map((f) => [f.name, f.source, f.fallback])).toEqual([
      ['Noto Sans Mono', 'system', 'sans-serif'],
      ['DejaVu Serif', 'system', 'sans-serif'],
    ]);
  });

  it.each([
    ['', ['#builtin', 'Pretendard', 'DM Sans', 'Albert Sans', 'Outfit', 'JetBrains Mono', '#system', 'Noto Sans Mono', 'DejaVu Serif']],
    ['MONO', ['#builtin', 'JetBrains Mono', '#system', 'Noto Sans Mono']],
    ['  serif ', ['#system', 'DejaVu Serif']],
    ['zzz', []],
  ])('search %j lists %j', (search, want) => {
    expect(summary(search)).toEqual(want);
  });

  it('numbers font rows only, for the keyboard focus', () => {
    const rows = fontListRows('mono', BUILTIN_FONTS, system);
    expect(rows.filter((r) => r.kind === 'font').map((r) => (r.kind === 'font' ? r.index : -1))).toEqual([0, 1]);
  });

  it('moves the focus over fonts and holds at the ends', () => {
    expect(nextFocus(null, 'ArrowDown', 3)).toBe(0);
    expect(nextFocus(null, 'ArrowUp', 3)).toBeNull();
    expect(nextFocus(0, 'ArrowUp', 3)).toBe(0);
    expect(nextFocus(2, 'ArrowDown', 3)).toBe(2);
    expect(nextFocus(1, 'ArrowDown', 0)).toBeNull();
  });

  it('sizes and windows the virtual list', () => {
    const many = systemFontEntries(Array.from({ length: 2000 }, (_, i) => ({ name: `Font ${i}`, family: `Font ${i}` })));
    const rows = fontListRows('', BUILTIN_FONTS, many);
    const offsets = rowOffsets(rows);
    expect(offsets[rows.length]).toBe(2 * 28 + 2005 * 32);
    expect(listHeight(offsets)).toBe(300);
    expect(listHeight(rowOffsets(fontListRows('jet', BUILTIN_FONTS, many)))).toBe(28 + 32);
    const [from, to] = visibleRange(offsets, 10000, 300, 0);
    expect(offsets[from]!).toBeLessThanOrEqual(10000);
    expect(offsets[to]!).toBeGreaterThanOrEqual(10300);
    expect(to - from).toBeLessThan(15);
  });

  it('cuts a name around the first match', () => {
    expect(highlightParts('JetBrains Mono', 'mono')).toEqual(['JetBrains ', 'Mono', '']);
    expect(highlightParts('Outfit', 'x')).toEqual(['Outfit', '', '']);
  });

  it('reads a stored font record or an older family text', () => {
    expect(fontEntryOf("'DM Sans', sans-serif")).toBe(BUILTIN_FONTS[1]);
    expect(fontEntryOf("'Noto Sans', sans-serif")).toMatchObject({ name: 'Noto Sans', source: 'system' });
    expect(fontEntryOf(null)).toBeNull();
  });
});
