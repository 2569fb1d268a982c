// The fonts on offer: the built-in ones at once, the machine's from the core
// each time a picker is shown; and whether a font can really be drawn, asked
// of the page's font set (and, for a system font, of the core first).
import { useCallback, useEffect, useState } from 'react';
import { reportError } from '../../diagnostics/crashReport';
import { invoke } from '../../shell';
import { BUILTIN_FONTS, systemFontEntries, type FontEntry } from './fontCatalog';

const sample = (f: FontEntry) => (f.source === 'builtin' ? `16px ${f.family}` : `16px '${f.name}'`);

// The page's font set answers "present" for any font it has no face rule for,
// so a machine font counts as drawable only when text set in it measures
// differently from at least one generic family it would otherwise fall back to.
const PROBE_TEXT = 'mmmmmmmmmwwwwwlli10@#QW';
function pageDrawsLocalFont(name: string): boolean {
  const ctx = document.createElement('canvas').getContext('2d');
  if (!ctx) return false;
  const quoted = `'${name.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
  return ['monospace', 'serif', 'sans-serif'].some((generic) => {
    ctx.font = `72px ${generic}`;
    const fallback = ctx.measureText(PROBE_TEXT).width;
    ctx.font = `72px ${quoted}, ${generic}`;
    return ctx.measureText(PROBE_TEXT).width !== fallback;
  });
}

const pageHasFont = (f: FontEntry) => document.fonts.check(sample(f)) && (f.source === 'builtin' || pageDrawsLocalFont(f.name));

export async function checkFontLoaded(font: FontEntry): Promise<boolean> {
  try {
    if (font.source === 'system' && !(await invoke('check_font_available', { fontName: font.name }))) return false;
    return pageHasFont(font);
  } catch {
    return false;
  }
}

export async function loadFont(font: FontEntry): Promise<boolean> {
  try {
    if (font.source === 'builtin') await document.fonts.load(sample(font));
    return pageHasFont(font);
  } catch {
    return false;
  }
}

export interface FontCatalog {
  builtinFonts: readonly FontEntry[];
  systemFonts: FontEntry[];
  allFonts: FontEntry[];
  isLoading: boolean;
  error: string | null;
  checkFontLoaded: (font: FontEntry) => Promise<boolean>;
  loadFont: (font: FontEntry) => Promise<boolean>;
}

export function useFontCatalog(): FontCatalog {
  const [systemFonts, setSystemFonts] = useState<FontEntry[]>([]);
  const [isLoading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    invoke('get_system_fonts')
      .then((records) => live && setSystemFonts(systemFontEntries(records)))
      .catch((e: unknown) => {
        console.error('Failed to fetch system fonts:', e);
        reportError(e, 'font_loader_fetch_system_fonts');
        if (live) setError(typeof e === 'string' ? e : e instanceof Error ? e.message : String(e));
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);
  return {
    builtinFonts: BUILTIN_FONTS,
    systemFonts,
    allFonts: [...BUILTIN_FONTS, ...systemFonts],
    isLoading,
    error,
    checkFontLoaded: useCallback(checkFontLoaded, []),
    loadFont: useCallback(loadFont, []),
  };
}
