import { changeInterfaceLanguage, languageNames, resolveSelectorLanguage, supportedLanguages } from '../i18n';
import type { LanguageScreen } from '../i18n';

// The one language list of the terms screen and the settings panel: native
// names in the list's order, each marked with its language so it is drawn in
// that language's letter forms, the window's language resolved to one of them.
export function LanguageSelect({
  screen,
  className,
  id,
  label,
}: {
  screen: LanguageScreen;
  className: string;
  id?: string;
  label?: string;
}) {
  return (
    <select
      id={id}
      className={className}
      value={resolveSelectorLanguage()}
      aria-label={label}
      onChange={(e) => void changeInterfaceLanguage(e.target.value, screen)}
    >
      {supportedLanguages.map((code) => (
        <option key={code} value={code} lang={code}>
          {languageNames[code].native}
        </option>
      ))}
    </select>
  );
}
