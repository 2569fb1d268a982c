import { emit } from '../shell/events';
import type { LanguageSources } from './detect';
import type { SupportedLanguage } from './languages';
import { createLanguageService, type LanguageScreen, type LanguageService } from './service';

// Reaching local storage itself throws where the web view forbids it.
function pageStorage(): LanguageSources['storage'] {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

let service: LanguageService | null = null;

export function initInterfaceLanguages(): LanguageService {
  service ??= createLanguageService({
    storage: pageStorage(),
    languages: typeof navigator === 'undefined' ? [] : navigator.languages,
    language: typeof navigator === 'undefined' ? undefined : navigator.language,
    emit: (event, payload) => emit(event, payload),
  });
  return service;
}

export function languageService(): LanguageService {
  return initInterfaceLanguages();
}

export const translate = (key: string, values?: Record<string, unknown>): string =>
  languageService().translate(key, values);
export const currentLanguage = (): string => languageService().currentLanguage();
export const resolveSelectorLanguage = (): SupportedLanguage => languageService().resolveSelectorLanguage();
export const changeInterfaceLanguage = (code: string, screen: LanguageScreen): Promise<void> =>
  languageService().changeInterfaceLanguage(code, screen);
