// The page's start: languages, crash reports and the page guards, then the
// screen that App picks.
import '@radix-ui/themes/styles.css';
import '../page/page.css';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { initCrashReporting } from '../diagnostics/crashReport';
import { initInterfaceLanguages } from '../i18n';
import { installContextMenuGuard } from '../page/contextMenu';
import { pageLaunchParams } from '../page/launchParams';
import { installTitlebarInset } from '../titlebar/titlebarInset';
import { App } from './App';

const languages = initInterfaceLanguages();
pageLaunchParams();
initCrashReporting();
installContextMenuGuard();
installTitlebarInset();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <I18nextProvider i18n={languages.i18n}>
      <App />
    </I18nextProvider>,
  );
}
