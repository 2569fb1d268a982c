import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

// A Chromium app window takes its title from the document; it follows the
// window's language.
export function useDocumentTitle(titleKey: string): void {
  const { t, i18n } = useTranslation();
  useEffect(() => {
    document.title = t(titleKey);
  }, [t, titleKey, i18n.language]);
}
