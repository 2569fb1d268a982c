import { de } from './content/de';
import { en } from './content/en';
import { es } from './content/es';
import { fr } from './content/fr';
import { it } from './content/it';
import { ja } from './content/ja';
import { ko } from './content/ko';
import { pt } from './content/pt';
import { ru } from './content/ru';
import { th } from './content/th';
import { tr } from './content/tr';
import { vi } from './content/vi';
import { zh } from './content/zh';
import { zhTW } from './content/zh-TW';
import type { TermsContent } from './content/types';

export type { TermsContent, TermsSection } from './content/types';

export const TERMS_CONTENT: Readonly<Record<string, TermsContent>> = {
  en,
  ko,
  ja,
  zh,
  'zh-TW': zhTW,
  de,
  fr,
  es,
  pt,
  it,
  ru,
  th,
  tr,
  vi,
};

// The code itself, then the part before the first "-", then English.
// Own keys only, so a code such as "constructor" finds nothing.
export function termsContentFor(code: string): TermsContent {
  const own = (key: string) => (Object.hasOwn(TERMS_CONTENT, key) ? TERMS_CONTENT[key] : undefined);
  return own(code) ?? own(code.split('-')[0] ?? '') ?? en;
}
