import { describe, expect, it } from 'vitest';
import { supportedLanguages } from '../languages';
import { captionTexts } from './captionTexts';
import { captureTexts } from './captureTexts';
import { cursorTypeTexts } from './cursorTypeTexts';
import { editorTexts } from './editorTexts';
import { exportTexts } from './exportTexts';
import { fileDialogTexts } from './fileDialogTexts';
import { libraryTexts } from './libraryTexts';
import { panelBlocks } from './panelTexts';

// Each screen's texts are laid over English, so a key a language lacks shows in
// English instead of failing; that hides a forgotten text unless it is checked
// here. A lost or renamed placeholder shows "{{count}}" or drops the number.
const files: Record<string, Partial<Record<string, object>>> = {
  editor: editorTexts,
  panels: panelBlocks,
  export: exportTexts,
  captions: captionTexts,
  library: libraryTexts,
  capture: captureTexts,
  cursorTypes: cursorTypeTexts,
  fileDialog: fileDialogTexts,
};

function leaves(node: unknown, prefix = ''): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const [key, value] of Object.entries(node as object)) {
    if (value !== null && typeof value === 'object') {
      for (const [k, v] of leaves(value, `${prefix}${key}.`)) out.set(k, v);
    } else {
      out.set(prefix + key, value);
    }
  }
  return out;
}

const placeholders = (text: unknown) => (String(text).match(/\{\{\w+\}\}/g) ?? []).sort().join(' ');

const cases = Object.keys(files).flatMap((file) => supportedLanguages.map((code) => [file, code] as const));

describe('screen texts', () => {
  it.each(cases)('%s texts in %s: every English key, no stray key, same placeholders', (file, code) => {
    const english = leaves(files[file]!['en']);
    const block = files[file]![code];
    expect(block, `${code} has no ${file} block`).toBeDefined();
    const own = leaves(block);

    expect([...own.keys()].filter((k) => !english.has(k)), 'keys English does not have').toEqual([]);
    const wrong = [...english].flatMap(([key, text]) => {
      const mine = own.get(key);
      if (typeof mine !== 'string' || mine.trim() === '') return [`${key}: missing`];
      return placeholders(mine) === placeholders(text) ? [] : [`${key}: ${placeholders(mine)} ≠ ${placeholders(text)}`];
    });
    expect(wrong).toEqual([]);
  });
});
