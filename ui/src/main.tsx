import '@radix-ui/themes/styles.css';
import './app/page.css';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { App } from './app/App';
import { installContextMenuGuard } from './app/contextMenu';
import { pageLaunchParams } from './app/launchParams';
import { initCrashReporting } from './diagnostics/crashReport';
import { initInterfaceLanguages } from './i18n';
import { installTitlebarInset } from './titlebar/titlebarInset';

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
