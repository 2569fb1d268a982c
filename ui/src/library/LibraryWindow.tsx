import { useDocumentTitle } from '../app/useDocumentTitle';
import { ThemeRoot } from '../theme/ThemeRoot';
import { libraryWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';
import { LibraryContent } from './LibraryContent';

export function LibraryWindow() {
  useWindowReveal(libraryWindowReveal);
  useDocumentTitle('window.myVideos');
  return (
    <ThemeRoot>
      <LibraryContent />
    </ThemeRoot>
  );
}
