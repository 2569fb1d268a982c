import { settingsClose } from '../page/shellClose';
import { useCloseThroughCore, useWindowTitle } from '../page/useShellWindow';
import { useScreenView } from '../diagnostics';
import { useFollowLanguageChanges } from '../i18n';
import { ThemeRoot } from '../theme/ThemeRoot';
import { settingsWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';
import { SettingsPanel } from './SettingsPanel';

export function SettingsWindow() {
  useScreenView('settings');
  useWindowReveal(settingsWindowReveal);
  useFollowLanguageChanges();
  useWindowTitle('nav.settings');
  useCloseThroughCore(settingsClose);
  return (
    <ThemeRoot>
      <div className="app-container">
        <SettingsPanel />
      </div>
    </ThemeRoot>
  );
}
