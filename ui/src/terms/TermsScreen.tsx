import { Button, ScrollArea } from '@radix-ui/themes';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackButtonClick } from '../diagnostics';
import { LanguageSelect } from '../page/LanguageSelect';
import { Icon } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { ThemeRoot } from '../theme/ThemeRoot';
import { termsContentFor } from './termsContent';
import './terms.css';

// The core shows the terms window itself; the page does not ask to be shown.
export function TermsScreen() {
  const { t, i18n } = useTranslation();
  const [busy, setBusy] = useState(false);
  // A second press before the re-render sees the first one.
  const pressed = useRef(false);
  const termsContent = termsContentFor(i18n.language);

  const run = async (elementId: string, steps: () => Promise<void>, message: string, context: string) => {
    if (pressed.current) return;
    pressed.current = true;
    trackButtonClick('terms', elementId);
    setBusy(true);
    try {
      await steps();
    } catch (err) {
      console.error(message, err);
      reportError(err, context);
      pressed.current = false;
      setBusy(false);
    }
  };

  const agree = () =>
    run(
      'button_agree',
      async () => {
        await invoke('save_terms_agreement');
        await invoke('open_main_window_from_terms');
      },
      'Failed to save terms agreement:',
      'terms_agree',
    );

  const disagree = () =>
    run(
      'button_disagree',
      async () => {
        await invoke('exit_app');
      },
      'Failed to exit app:',
      'terms_exit_app',
    );

  return (
    <ThemeRoot>
      <div className="terms-titlebar" data-morva-drag-region="" />
      <div className="terms-container">
        <header className="terms-header">
          <span className="terms-icon">
            <Icon name="fileText" size={24} />
          </span>
          <h1 className="terms-title">{t('terms.title')}</h1>
          <p className="terms-subtitle">{t('terms.subtitle')}</p>
          <p className="terms-last-updated">
            {t('terms.lastUpdated')}: {termsContent.lastUpdated}
          </p>
        </header>
        <div className="terms-content-wrapper">
          <ScrollArea className="terms-scroll-area" type="auto" scrollbars="vertical">
            <div className="terms-content">
              {termsContent.sections.map((section) => (
                <section key={section.title} className="terms-section">
                  <h2 className="terms-section-title">{section.title}</h2>
                  <p className="terms-section-content">{section.content}</p>
                </section>
              ))}
            </div>
          </ScrollArea>
        </div>
        <footer className="terms-footer">
          <div className="terms-language-selector">
            <Icon name="globe" size={14} className="terms-language-icon" />
            <LanguageSelect screen="terms" className="terms-language-select" label={t('settings.language.title')} />
          </div>
          <div className="terms-actions">
            <Button size="3" variant="soft" color="gray" className="terms-disagree-btn" disabled={busy} onClick={disagree}>
              {t('terms.buttons.disagree')}
            </Button>
            <Button size="3" className="terms-agree-btn" disabled={busy} onClick={agree}>
              {busy && <Icon name="loader" size={14} className="terms-spinner" />}
              {t('terms.buttons.agree')}
            </Button>
          </div>
        </footer>
      </div>
    </ThemeRoot>
  );
}
