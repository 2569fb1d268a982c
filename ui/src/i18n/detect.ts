export const LANGUAGE_STORAGE_KEY = 'vantelor-language';

// Where a page finds its language at load. Storage is null when the web view
// refuses local storage; reading it may still throw.
export interface LanguageSources {
  storage: Pick<Storage, 'getItem' | 'setItem'> | null;
  languages: readonly string[];
  language: string | undefined;
}

// A stored value or a preference list is outside input: anything that looks
// like markup or script is not a language code and never becomes one.
const UNSAFE_CANDIDATE = /<\s*\/?\s*script|<[a-z!/]|\bon[a-z]+\s*=|(?:java|vb)script\s*:|data\s*:\s*text\/html|\b(?:eval|alert|Function|setTimeout|setInterval)\s*\(/i;

export function isUnsafeCandidate(text: string): boolean {
  return UNSAFE_CANDIDATE.test(text);
}

// zh-tw → zh-TW, zh-hant-tw → zh-Hant-TW, EN-us → en-US. A code without "-" is
// kept as it is.
export function canonicalLanguageCase(code: string): string {
  if (!code.includes('-')) return code;
  return code
    .split('-')
    .map((part, i) => {
      if (i === 0) return part.toLowerCase();
      if (/^[a-z]{4}$/i.test(part)) return part[0]!.toUpperCase() + part.slice(1).toLowerCase();
      if (/^[a-z]{2}$/i.test(part)) return part.toUpperCase();
      return part.toLowerCase();
    })
    .join('-');
}

function storedLanguage(storage: LanguageSources['storage']): string | null {
  if (!storage) return null;
  try {
    return storage.getItem(LANGUAGE_STORAGE_KEY);
  } catch {
    return null;
  }
}

export function detectLanguage(sources: LanguageSources): string {
  const candidates: string[] = [];
  const stored = storedLanguage(sources.storage);
  if (stored) candidates.push(stored);
  candidates.push(...sources.languages);
  if (sources.language) candidates.push(sources.language);
  const chosen = candidates.find((c) => c.trim() !== '' && !isUnsafeCandidate(c));
  return chosen === undefined ? 'en' : canonicalLanguageCase(chosen.trim());
}
