import { emit } from '../shell/events';
import type { LanguageSources } from './detect';
import type { SupportedLanguage } from './languages';
import { createLanguageService, type LanguageScreen, type LanguageService, type TranslateValues } from './service';

// Reaching local storage itself throws where the web view forbids it.
function pageStorage(): LanguageSources['storage'] {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

let service: LanguageService | null = null;

// The page says which language it is in: the font fallback draws Chinese,
// Japanese and Korean with each language's own forms of the shared characters.
function markPageLanguage(code: string): void {
  if (typeof document !== 'undefined') document.documentElement.lang = code;
}

export function initInterfaceLanguages(): LanguageService {
  if (!service) {
    service = createLanguageService({
      storage: pageStorage(),
      languages: typeof navigator === 'undefined' ? [] : navigator.languages,
      language: typeof navigator === 'undefined' ? undefined : navigator.language,
      emit: (event, payload) => emit(event, payload),
    });
    markPageLanguage(service.currentLanguage());
    service.i18n.on('languageChanged', markPageLanguage);
  }
  return service;
}

export function languageService(): LanguageService {
  return initInterfaceLanguages();
}

export const translate = (key: string, values?: TranslateValues): string =>
  languageService().translate(key, values);
export const currentLanguage = (): string => languageService().currentLanguage();
export const resolveSelectorLanguage = (): SupportedLanguage => languageService().resolveSelectorLanguage();
export const changeInterfaceLanguage = (code: string, screen: LanguageScreen): Promise<void> =>
  languageService().changeInterfaceLanguage(code, screen);
export const announceLanguage = (): Promise<void> => languageService().announceLanguage();
