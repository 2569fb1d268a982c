export { supportedLanguages, languageNames, type SupportedLanguage } from './languages';
export {
  initInterfaceLanguages,
  languageService,
  translate,
  currentLanguage,
  resolveSelectorLanguage,
  changeInterfaceLanguage,
  announceLanguage,
} from './pageLanguage';
export { useFollowLanguageChanges } from './followLanguageChanges';
export { LANGUAGE_CHANGED_EVENT, type LanguageScreen } from './service';
