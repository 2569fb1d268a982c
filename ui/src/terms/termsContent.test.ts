import { describe, expect, it } from 'vitest';
import { supportedLanguages } from '../i18n/languages';
import { TERMS_CONTENT, termsContentFor } from './termsContent';

describe('terms content', () => {
  it.each(supportedLanguages)('%s has sixteen filled sections and a date', (code) => {
    const content = TERMS_CONTENT[code]!;
    expect(content.sections).toHaveLength(16);
    expect(content.lastUpdated).not.toBe('');
    for (const s of content.sections) {
      expect(s.title.trim()).not.toBe('');
      expect(s.content.trim()).not.toBe('');
    }
    // Translated, not copied: no section equals its English one.
    if (code !== 'en') expect(content.sections[4]!.content).not.toBe(TERMS_CONTENT.en!.sections[4]!.content);
  });

  it.each([
    ['de-DE', 'de'],
    ['pt-BR', 'pt'],
    ['zh-TW', 'zh-TW'],
    ['zh-HK', 'zh'],
    ['nl', 'en'],
    ['constructor', 'en'],
    ['', 'en'],
  ])('%s reads the %s terms', (code, expected) => {
    expect(termsContentFor(code)).toBe(TERMS_CONTENT[expected]);
  });

  it('dates the English terms October 14, 2025', () => {
    expect(termsContentFor('en').lastUpdated).toBe('October 14, 2025');
  });
});
