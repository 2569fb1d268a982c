import i18next, { type i18n as I18n } from 'i18next';
import { detectLanguage, LANGUAGE_STORAGE_KEY, type LanguageSources } from './detect';
import { resolveSelectorLanguage, supportedLanguages, translationTables, type SupportedLanguage } from './languages';

export const LANGUAGE_CHANGED_EVENT = 'language-changed' as const;

export interface LanguageChangedPayload {
  language: string;
}

export type LanguageScreen = 'settings' | 'terms';

export interface LanguageServiceEnv extends LanguageSources {
  emit: (event: typeof LANGUAGE_CHANGED_EVENT, payload: LanguageChangedPayload) => Promise<void>;
  // Usage analytics of a selector change; the selector's value before it is
  // handed over so the caller can report where the user came from.
  onSelectorChange?: (screen: LanguageScreen, from: SupportedLanguage, to: string) => void;
}

// The values a text names in braces.
export type TranslateValues = { readonly [name: string]: string | number | boolean | null | undefined };

export interface LanguageService {
  readonly i18n: I18n;
  translate(key: string, values?: TranslateValues): string;
  currentLanguage(): string;
  resolveSelectorLanguage(): SupportedLanguage;
  changeInterfaceLanguage(code: string, screen: LanguageScreen): Promise<void>;
  // Applies a code announced by another window; the window that made the
  // change hears its own announcement and, already in that language, ignores it.
  applyAnnouncedLanguage(payload: unknown): void;
  // Says which language this page shows, as a change would, for listeners that
  // only learn it from announcements (the tray starts in English).
  announceLanguage(): Promise<void>;
}

function store(storage: LanguageSources['storage'], code: string): boolean {
  if (!storage) return false;
  try {
    storage.setItem(LANGUAGE_STORAGE_KEY, code);
    return true;
  } catch {
    return false;
  }
}

// Synchronous set-up: every table is in memory, so the first draw of the page
// is already in its language.
export function createLanguageService(env: LanguageServiceEnv): LanguageService {
  const i18n = i18next.createInstance();
  i18n.on('languageChanged', (code: string) => {
    store(env.storage, code);
  });
  const resources = Object.fromEntries(
    supportedLanguages.map((code) => [code, { translation: translationTables[code] }]),
  );
  void i18n.init({
    resources,
    lng: detectLanguage(env),
    // The lookup tries the code as set, the code without its last part (for
    // three or more parts), the part before the first "-", then English; a
    // key that no table holds is shown as itself.
    fallbackLng: 'en',
    load: 'all',
    supportedLngs: false,
    initAsync: false,
    interpolation: { escapeValue: false },
    returnNull: false,
  });

  const setLanguage = (code: string) => {
    void i18n.changeLanguage(code);
  };

  return {
    i18n,
    translate: (key, values) => i18n.t(key, values ?? {}) as string,
    currentLanguage: () => i18n.language,
    resolveSelectorLanguage: () => resolveSelectorLanguage(i18n.language),
    async changeInterfaceLanguage(code, screen) {
      env.onSelectorChange?.(screen, resolveSelectorLanguage(i18n.language), code);
      setLanguage(code);
      // Announce only what was stored: a window that can't keep the choice
      // keeps it to itself rather than switch windows that would lose it.
      if (!store(env.storage, code)) return;
      try {
        await env.emit(LANGUAGE_CHANGED_EVENT, { language: code });
      } catch {
        // Other windows pick the stored code up when they next load.
      }
    },
    async announceLanguage() {
      try {
        await env.emit(LANGUAGE_CHANGED_EVENT, { language: resolveSelectorLanguage(i18n.language) });
      } catch {
        // The tray keeps its labels until the next change.
      }
    },
    applyAnnouncedLanguage(payload) {
      const language = (payload as Partial<LanguageChangedPayload> | null)?.language;
      if (typeof language !== 'string' || language === '' || language === i18n.language) return;
      setLanguage(language);
    },
  };
}
