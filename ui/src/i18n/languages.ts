import { de } from './locales/de';
import { en, type TranslationTable } from './locales/en';
import { es } from './locales/es';
import { fr } from './locales/fr';
import { it } from './locales/it';
import { ja } from './locales/ja';
import { ko } from './locales/ko';
import { pt } from './locales/pt';
import { ru } from './locales/ru';
import { th } from './locales/th';
import { tr } from './locales/tr';
import { vi } from './locales/vi';
import { zh } from './locales/zh';
import { zhTW } from './locales/zh-TW';
import { libraryTexts } from './locales/libraryTexts';
import { exportTexts } from './locales/exportTexts';
import { captionTexts } from './locales/captionTexts';
import { captureTexts } from './locales/captureTexts';
import { editorTexts } from './locales/editorTexts';
import { withPanelTexts, type Texts } from './locales/panelTexts';
import { cursorTypeTexts } from './locales/cursorTypeTexts';
import { fileDialogTexts } from './locales/fileDialogTexts';

// The order is the order of the options in both language selectors.
export const supportedLanguages = [
  'zh',
  'zh-TW',
  'en',
  'fr',
  'de',
  'it',
  'ja',
  'ko',
  'pt',
  'ru',
  'es',
  'th',
  'tr',
  'vi',
] as const;

export type SupportedLanguage = (typeof supportedLanguages)[number];

export const languageNames: Readonly<Record<SupportedLanguage, { english: string; native: string }>> = {
  zh: { english: 'Chinese (Simplified)', native: '简体中文' },
  'zh-TW': { english: 'Chinese (Traditional)', native: '繁體中文' },
  en: { english: 'English', native: 'English' },
  fr: { english: 'French', native: 'Français' },
  de: { english: 'German', native: 'Deutsch' },
  it: { english: 'Italian', native: 'Italiano' },
  ja: { english: 'Japanese', native: '日本語' },
  ko: { english: 'Korean', native: '한국어' },
  pt: { english: 'Portuguese', native: 'Português' },
  ru: { english: 'Russian', native: 'Русский' },
  es: { english: 'Spanish', native: 'Español' },
  th: { english: 'Thai', native: 'ไทย' },
  tr: { english: 'Turkish', native: 'Türkçe' },
  vi: { english: 'Vietnamese', native: 'Tiếng Việt' },
};

const baseTables: Readonly<Record<SupportedLanguage, TranslationTable>> = {
  zh,
  'zh-TW': zhTW,
  en,
  fr,
  de,
  it,
  ja,
  ko,
  pt,
  ru,
  es,
  th,
  tr,
  vi,
};

// The library screen keeps its texts in a file of their own; each table gets its
// language's block, the editor's title merged into whatever the editor holds.
export const translationTables: Readonly<Record<SupportedLanguage, TranslationTable>> = Object.fromEntries(
  supportedLanguages.map((code) => {
    const table = baseTables[code] as TranslationTable & { editor?: Texts };
    const texts = libraryTexts[code] ?? libraryTexts['en']!;
    const caption = captionTexts[code] ?? captionTexts['en']!;
    const capture = captureTexts[code] ?? captureTexts['en']!;
    const base = table as unknown as { capture: object; media: object };
    const exportBlock = exportTexts[code] ?? exportTexts['en']!;
    const editorRows = editorTexts[code] ?? editorTexts['en']!;
    const editor = withPanelTexts(code, { ...(table.editor ?? {}), ...editorRows, ...texts.editor });
    return [
      code,
      {
        ...table,
        library: texts.library,
        editor: { ...editor, caption },
        capture: { ...base.capture, picker: capture.picker },
        recording: capture.recording,
        media: { ...base.media, systemAudioMeter: capture.systemAudioMeter },
        export: exportBlock,
        cursor: { types: cursorTypeTexts[code] ?? cursorTypeTexts['en']! },
        fileDialog: fileDialogTexts[code] ?? fileDialogTexts['en']!,
      },
    ];
  }),
) as unknown as Record<SupportedLanguage, TranslationTable>;

export function isSupportedLanguage(code: string): code is SupportedLanguage {
  return (supportedLanguages as readonly string[]).includes(code);
}

// What a selector shows as chosen: never a code outside the list.
export function resolveSelectorLanguage(code: string): SupportedLanguage {
  if (isSupportedLanguage(code)) return code;
  const base = code.split('-')[0] ?? '';
  return isSupportedLanguage(base) ? base : 'en';
}
