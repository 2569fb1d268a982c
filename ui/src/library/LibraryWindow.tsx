import { libraryClose } from '../page/shellClose';
import { useCloseThroughCore, useWindowTitle } from '../page/useShellWindow';
import { useScreenView } from '../diagnostics';
import { ThemeRoot } from '../theme/ThemeRoot';
import { ToastHost } from '../toast/ToastHost';
import { libraryWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';
import { LibraryContent } from './LibraryContent';

// The library keeps the title it was loaded with: it does not follow language
// changes made in other windows.
export function LibraryWindow() {
  useScreenView('library');
  useWindowReveal(libraryWindowReveal);
  useWindowTitle('window.myVideos');
  useCloseThroughCore(libraryClose);
  return (
    <ThemeRoot>
      <ToastHost>
        <div className="app-container">
          <LibraryContent />
        </div>
      </ToastHost>
    </ThemeRoot>
  );
}
