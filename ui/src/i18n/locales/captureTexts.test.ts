import { describe, expect, it } from 'vitest';
import { supportedLanguages } from '../languages';
import { CAPTURE_ROW_LENGTH, captureRows } from './captureTexts';

// A row that lost or gained a text shifts every text after it into the wrong
// place; a lost placeholder drops the error or the index from the screen.
describe('capture texts', () => {
  const placeholders = (s: string) => (s.match(/\{\{\w+\}\}/g) ?? []).join(',');
  const en = captureRows['en']!;
  it.each(supportedLanguages)('%s has every text with its placeholders', (code) => {
    const row = captureRows[code];
    expect(row).toBeDefined();
    expect(row!.length).toBe(CAPTURE_ROW_LENGTH);
    expect(row!.map(placeholders)).toEqual(en.map(placeholders));
  });
});
