import { ComingScreen } from '../app/ComingScreen';
import { useDocumentTitle } from '../app/useDocumentTitle';
import { ThemeRoot } from '../theme/ThemeRoot';
import { libraryWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';

export function LibraryWindow() {
  useWindowReveal(libraryWindowReveal);
  useDocumentTitle('window.myVideos');
  return (
    <ThemeRoot>
      <ComingScreen className="app-container" titleKey="window.myVideos" />
    </ThemeRoot>
  );
}
