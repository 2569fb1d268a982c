import { describe, expect, it, vi } from 'vitest';
import { LANGUAGE_STORAGE_KEY, type LanguageSources } from './detect';
import { supportedLanguages, translationTables } from './languages';
import { en } from './locales/en';
import { createLanguageService, type LanguageServiceEnv } from './service';

class MemoryStorage {
  readonly values = new Map<string, string>();
  writes: string[] = [];
  constructor(
    stored?: string,
    private readonly failing: { get?: boolean; set?: boolean } = {},
  ) {
    if (stored !== undefined) this.values.set(LANGUAGE_STORAGE_KEY, stored);
  }
  getItem(key: string): string | null {
    if (this.failing.get) throw new Error('SecurityError');
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    if (this.failing.set) throw new Error('QuotaExceededError');
    this.writes.push(value);
    this.values.set(key, value);
  }
}

function makeService(sources: Partial<LanguageSources> = {}, env: Partial<LanguageServiceEnv> = {}) {
  const emit = vi.fn(async () => {});
  const service = createLanguageService({
    storage: null,
    languages: [],
    language: undefined,
    emit,
    ...sources,
    ...env,
  });
  return { service, emit };
}

describe('language at page load', () => {
  it.each<[string, Partial<LanguageSources>, string, string, string]>([
    // case, sources, current language, selector, a text of that language
    ['preferences only', { languages: ['de-DE', 'de', 'en-US'], language: 'de-DE' }, 'de-DE', 'de', 'Einstellungen'],
    ['stored zh-TW', { storage: new MemoryStorage('zh-TW'), languages: ['en-US'] }, 'zh-TW', 'zh-TW', '設定'],
    ['stored zh-HK falls to zh', { storage: new MemoryStorage('zh-HK') }, 'zh-HK', 'zh', '设置'],
    ['stored pt-BR', { storage: new MemoryStorage('pt-BR') }, 'pt-BR', 'pt', 'Configurações'],
    ['stored unknown code', { storage: new MemoryStorage('xx'), languages: ['de'] }, 'xx', 'en', 'Settings'],
    ['stored code in the wrong case', { storage: new MemoryStorage('zh-tw') }, 'zh-TW', 'zh-TW', '設定'],
    ['empty stored value', { storage: new MemoryStorage(''), languages: ['ko-KR'] }, 'ko-KR', 'ko', '설정'],
    ['stored script', { storage: new MemoryStorage('<script>alert(1)</script>'), languages: ['fr'] }, 'fr', 'fr', 'Paramètres'],
    ['event handler in a preference', { languages: ['x" onerror="eval(1)', 'ja'] }, 'ja', 'ja', '設定'],
    ['storage unreadable', { storage: new MemoryStorage('ru', { get: true }), languages: ['it-IT'] }, 'it-IT', 'it', 'Impostazioni'],
    ['single preferred language', { languages: [], language: 'vi' }, 'vi', 'vi', 'Cài đặt'],
    ['nothing at all', {}, 'en', 'en', 'Settings'],
  ])('%s', (_case, sources, current, selector, text) => {
    const { service } = makeService(sources);
    expect(service.currentLanguage()).toBe(current);
    expect(service.resolveSelectorLanguage()).toBe(selector);
    expect(service.translate('nav.settings')).toBe(text);
  });

  it('stores the detected code, regional codes included', () => {
    const storage = new MemoryStorage();
    makeService({ storage, languages: ['de-DE', 'de'] });
    expect(storage.values.get(LANGUAGE_STORAGE_KEY)).toBe('de-DE');
  });

  it('starts when storage can be neither read nor written', () => {
    const { service } = makeService({ storage: new MemoryStorage('ko', { get: true, set: true }), languages: ['th'] });
    expect(service.translate('nav.library')).toBe('คลัง');
  });
});

describe('key lookup', () => {
  it.each<[string, string, string]>([
    ['zh-TW-x', 'nav.settings', '設定'], // the code without its last part before the first part
    ['de-AT', 'nav.settings', 'Einstellungen'],
    ['en-GB', 'nav.settings', 'Settings'],
    ['xx-YY', 'nav.settings', 'Settings'],
    ['fr', 'no.such.key', 'no.such.key'],
  ])('%s: %s → %s', (code, key, text) => {
    const { service } = makeService({ languages: [code] });
    expect(service.translate(key)).toBe(text);
  });

  it('takes a key the language lacks from English', () => {
    const { service } = makeService({ languages: ['de'] });
    service.i18n.addResource('en', 'translation', 'probe.englishOnly', 'Only in English');
    expect(service.translate('probe.englishOnly')).toBe('Only in English');
  });

  it('fills placeholders without escaping', () => {
    const { service } = makeService({ languages: ['en'] });
    expect(service.translate('settings.inquiry.charCount', { current: 12, max: 500 })).toBe('12 / 500');
    expect(service.translate('versions.updateError', { error: '<b>disk & net</b>' })).toBe(
      'Update failed: <b>disk & net</b>',
    );
  });
});

describe('plural forms of text.segmentCount', () => {
  it.each<[string, number, string]>([
    ['en', 1, '1 segment'],
    ['en', 5, '5 segments'],
    ['en', 0, '0 segments'],
    ['ru', 1, '1 сегмент'],
    ['ru', 3, '3 сегмента'],
    ['ru', 5, '5 сегментов'],
    ['ru', 21, '21 сегмент'],
    ['ru', 1.5, '1.5 сегмента'],
    ['fr', 0, '0 segment'],
    ['fr', 1000000, '1000000 de segments'],
    ['de', 2, '2 Segmente'],
    ['ja', 1, '1 個のセグメント'],
  ])('%s with count %s', (code, count, text) => {
    const { service } = makeService({ languages: [code] });
    expect(service.translate('text.segmentCount', { count })).toBe(text);
  });

  // A category missing from a table would fall through to English's rules.
  it.each(supportedLanguages)('%s holds every category its plural rules produce', (code) => {
    const text = translationTables[code].text as Record<string, string | undefined>;
    for (const count of [0, 1, 2, 3, 5, 11, 21, 22, 101, 1.5, 1000000]) {
      const category = new Intl.PluralRules(code).select(count);
      expect(text[`segmentCount_${category}`], `${code} ${count} → ${category}`).toBeTypeOf('string');
    }
  });
});

describe('translation tables', () => {
  const leaves = (node: object, prefix = ''): [string, string][] =>
    Object.entries(node).flatMap(([k, v]) =>
      typeof v === 'string' ? [[prefix + k, v] as [string, string]] : leaves(v as object, `${prefix}${k}.`),
    );
  const english = new Map(leaves(en));

  it.each(supportedLanguages.filter((c) => c !== 'en'))('%s is a translation, not a copy of English', (code) => {
    const table = leaves(translationTables[code]);
    const copied = table.filter(([key, text]) => english.get(key) === text).map(([key]) => key);
    // Names, units and numbers stay the same in many languages; prose does not.
    expect(copied.length / english.size).toBeLessThan(0.12);
    expect(copied).not.toContain('terms.subtitle');
  });
});

describe('changing the language', () => {
  it('switches, stores and announces the new code', async () => {
    const storage = new MemoryStorage('en');
    const onSelectorChange = vi.fn();
    const { service, emit } = makeService({ storage }, { onSelectorChange });
    await service.changeInterfaceLanguage('ko', 'settings');
    expect(service.translate('nav.settings')).toBe('설정');
    expect(storage.values.get(LANGUAGE_STORAGE_KEY)).toBe('ko');
    expect(emit).toHaveBeenCalledWith('language-changed', { language: 'ko' });
    expect(onSelectorChange).toHaveBeenCalledWith('settings', 'en', 'ko');
  });

  it('reports the selector value, not the regional code, as the previous language', async () => {
    const onSelectorChange = vi.fn();
    const { service } = makeService({ languages: ['de-CH'] }, { onSelectorChange });
    await service.changeInterfaceLanguage('fr', 'terms');
    expect(onSelectorChange).toHaveBeenCalledWith('terms', 'de', 'fr');
  });

  it('keeps the change to its window when it cannot be stored', async () => {
    const { service, emit } = makeService({ storage: new MemoryStorage('en', { set: true }) });
    await service.changeInterfaceLanguage('es', 'settings');
    expect(service.translate('nav.settings')).toBe('Ajustes');
    expect(emit).not.toHaveBeenCalled();
  });

  it('ignores a failed announcement', async () => {
    const storage = new MemoryStorage('en');
    const { service } = makeService({ storage }, { emit: () => Promise.reject(new Error('socket closed')) });
    await expect(service.changeInterfaceLanguage('tr', 'settings')).resolves.toBeUndefined();
    expect(service.currentLanguage()).toBe('tr');
    expect(storage.values.get(LANGUAGE_STORAGE_KEY)).toBe('tr');
  });
});

describe('announced language changes', () => {
  it('follows a different code and stores it', () => {
    const storage = new MemoryStorage('en');
    const { service } = makeService({ storage });
    service.applyAnnouncedLanguage({ language: 'ja' });
    expect(service.translate('nav.library')).toBe('ライブラリ');
    expect(storage.values.get(LANGUAGE_STORAGE_KEY)).toBe('ja');
  });

  it.each([[{ language: 'en' }], [{ language: 42 }], [null], ['ko'], [{}]])('ignores %j', (payload) => {
    const storage = new MemoryStorage('en');
    const { service } = makeService({ storage });
    storage.writes = [];
    service.applyAnnouncedLanguage(payload);
    expect(service.currentLanguage()).toBe('en');
    expect(storage.writes).toEqual([]);
  });
});

describe('announcing the language a page starts in', () => {
  it.each([
    ['a stored choice', { storage: new MemoryStorage('de') }, 'de'],
    ['a regional code as the selector shows it', { languages: ['ja-JP'] }, 'ja'],
    ['traditional Chinese whole', { languages: ['zh-TW'] }, 'zh-TW'],
    ['nothing known', { languages: [] }, 'en'],
  ])('%s', async (_what, sources, announced) => {
    const { service, emit } = makeService(sources);
    await service.announceLanguage();
    expect(emit).toHaveBeenCalledTimes(1);
    expect(emit).toHaveBeenCalledWith('language-changed', { language: announced });
  });

  it('ignores a failed announcement', async () => {
    const { service } = makeService({}, { emit: () => Promise.reject(new Error('socket closed')) });
    await expect(service.announceLanguage()).resolves.toBeUndefined();
  });
});
