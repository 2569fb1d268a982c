import { ComingScreen } from '../app/ComingScreen';
import { useDocumentTitle } from '../app/useDocumentTitle';
import { useFollowLanguageChanges } from '../i18n';
import { ThemeRoot } from '../theme/ThemeRoot';
import { settingsWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';

export function SettingsWindow() {
  useWindowReveal(settingsWindowReveal);
  useFollowLanguageChanges();
  useDocumentTitle('nav.settings');
  return (
    <ThemeRoot>
      <ComingScreen className="app-container" titleKey="nav.settings" />
    </ThemeRoot>
  );
}
