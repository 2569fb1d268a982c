// The fonts the text panel offers: the ones shipped with the front end, first,
// and the machine's own from the core; the picker's list rows for a search,
// and moving the keyboard focus over them.
//
//   FontEntry, BUILTIN_FONTS, DEFAULT_FONT, systemFontEntries, fontListRows
//   FONT_ROW_HEIGHT, HEADER_ROW_HEIGHT, listHeight, rowOffsets, visibleRange
//   nextFocus, highlightParts, sameFont
export interface FontEntry {
  name: string;
  family: string;
  source: 'builtin' | 'system';
  fallback: string;
}

const builtin = (name: string, family: string, fallback: string): FontEntry => ({ name, family, source: 'builtin', fallback });

export const BUILTIN_FONTS: readonly FontEntry[] = Object.freeze([
  builtin('Pretendard', "'Pretendard Variable', sans-serif", 'sans-serif'),
  builtin('DM Sans', "'DM Sans', sans-serif", 'sans-serif'),
  builtin('Albert Sans', "'Albert Sans', sans-serif", 'sans-serif'),
  builtin('Outfit', "'Outfit', sans-serif", 'sans-serif'),
  builtin('JetBrains Mono', "'JetBrains Mono', monospace", 'monospace'),
]);

export const DEFAULT_FONT: FontEntry = BUILTIN_FONTS[0]!;

export function systemFontEntries(records: unknown): FontEntry[] {
  if (!Array.isArray(records)) return [];
  return records
    .filter((r): r is { name: string; family: string } => !!r && typeof r.name === 'string' && typeof r.family === 'string' && r.name !== '')
    .map((r) => ({ name: r.name, family: r.family, source: 'system' as const, fallback: 'sans-serif' }));
}

// A stored font may be a record or, in older documents, a CSS family text.
export function fontEntryOf(value: unknown): FontEntry | null {
  if (value && typeof value === 'object') {
    const v = value as Partial<FontEntry>;
    if (typeof v.name === 'string' && typeof v.family === 'string') {
      return { name: v.name, family: v.family, source: v.source === 'system' ? 'system' : 'builtin', fallback: typeof v.fallback === 'string' ? v.fallback : 'sans-serif' };
    }
  }
  if (typeof value === 'string' && value.trim() !== '') {
    const known = BUILTIN_FONTS.find((f) => f.family === value || f.name === value);
    if (known) return known;
    const name = value.split(',')[0]!.trim().replace(/^['"]|['"]$/g, '');
    return { name, family: value, source: 'system', fallback: 'sans-serif' };
  }
  return null;
}

export const sameFont = (a: FontEntry | null | undefined, b: FontEntry | null | undefined) =>
  !!a && !!b && a.name === b.name && a.source === b.source;

export type FontRow =
  | { kind: 'header'; group: 'builtin' | 'system' }
  | { kind: 'font'; font: FontEntry; index: number };

// Headers only over groups that kept a font; `index` counts font rows only.
export function fontListRows(search: string, builtinFonts: readonly FontEntry[], systemFonts: readonly FontEntry[]): FontRow[] {
  const needle = search.trim().toLowerCase();
  const keep = (list: readonly FontEntry[]) => (needle === '' ? list : list.filter((f) => f.name.toLowerCase().includes(needle)));
  const rows: FontRow[] = [];
  let index = 0;
  for (const [group, list] of [['builtin', keep(builtinFonts)], ['system', keep(systemFonts)]] as const) {
    if (list.length === 0) continue;
    rows.push({ kind: 'header', group });
    for (const font of list) rows.push({ kind: 'font', font, index: index++ });
  }
  return rows;
}

export const HEADER_ROW_HEIGHT = 28;
export const FONT_ROW_HEIGHT = 32;
export const MAX_LIST_HEIGHT = 300;

const rowHeight = (r: FontRow) => (r.kind === 'header' ? HEADER_ROW_HEIGHT : FONT_ROW_HEIGHT);

// Top of each row, and the total as the last entry.
export function rowOffsets(rows: readonly FontRow[]): number[] {
  const out = new Array<number>(rows.length + 1);
  out[0] = 0;
  for (let i = 0; i < rows.length; i++) out[i + 1] = out[i]! + rowHeight(rows[i]!);
  return out;
}

export function listHeight(offsets: readonly number[]): number {
  return Math.min(MAX_LIST_HEIGHT, offsets[offsets.length - 1] ?? 0);
}

// The rows that touch [scrollTop, scrollTop + height), plus `overscan` on each side.
export function visibleRange(offsets: readonly number[], scrollTop: number, height: number, overscan = 4): [number, number] {
  const n = offsets.length - 1;
  if (n <= 0) return [0, 0];
  const find = (y: number) => {
    let lo = 0;
    let hi = n - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (offsets[mid]! <= y) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  };
  const first = find(Math.max(0, scrollTop));
  const last = find(Math.max(0, scrollTop + height - 1));
  return [Math.max(0, first - overscan), Math.min(n, last + 1 + overscan)];
}

// The font index after an arrow key; from no focus ArrowDown takes the first
// font, and the ends hold.
export function nextFocus(current: number | null, key: 'ArrowDown' | 'ArrowUp', fontCount: number): number | null {
  if (fontCount === 0) return null;
  if (current === null) return key === 'ArrowDown' ? 0 : null;
  return key === 'ArrowDown' ? Math.min(fontCount - 1, current + 1) : Math.max(0, current - 1);
}

// The name cut around the first occurrence of the search text, ignoring case.
export function highlightParts(name: string, search: string): [string, string, string] {
  const needle = search.trim();
  if (needle === '') return [name, '', ''];
  const at = name.toLowerCase().indexOf(needle.toLowerCase());
  if (at < 0) return [name, '', ''];
  return [name.slice(0, at), name.slice(at, at + needle.length), name.slice(at + needle.length)];
}
