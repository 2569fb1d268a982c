import { useEffect } from 'react';
import { ComingScreen } from '../app/ComingScreen';
import { useFollowLanguageChanges } from '../i18n';
import { ThemeRoot } from '../theme/ThemeRoot';
import { mainWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';

export function MainWindow() {
  useWindowReveal(mainWindowReveal);
  useFollowLanguageChanges();
  useEffect(() => {
    document.body.classList.add('main-window');
    return () => document.body.classList.remove('main-window');
  }, []);
  return (
    <ThemeRoot>
      <ComingScreen className="app-container" titleKey="versions.title" />
    </ThemeRoot>
  );
}
