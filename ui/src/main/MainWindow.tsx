import { Button, Dialog, Progress } from '@radix-ui/themes';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackButtonClick, trackNavigation, useAnalyticsSession, useCrashReportUser, useScreenView } from '../diagnostics';
import { announceLanguage, useFollowLanguageChanges } from '../i18n';
import { Icon } from '../icons/Icon';
import { MediaInputSelector } from '../media/MediaInputSelector';
import { invoke } from '../shell/ipc';
import { platformFeatures } from '../shell/platformFeatures';
import { currentWindow } from '../shell/window';
import { onCloseRequested, onFocusChanged } from '../shell/windowEvents';
import { ThemeRoot } from '../theme/ThemeRoot';
import { mainWindowReveal } from '../titlebar/windowReveal';
import { useWindowReveal } from '../titlebar/useWindowReveal';
import { ToastHost } from '../toast/ToastHost';
import { useUpdater, type Updater } from '../updater/useUpdater';
import { CaptureSection } from './CaptureSection';
import { forceUpdateOpen, updateBadgeShown, versionText } from './mainWindowState';
import './mainWindow.css';

function ForceUpdateDialog({ updater }: { updater: Updater }) {
  const { t } = useTranslation();
  const { status, progress } = updater;
  const keep = (e: Event) => e.preventDefault();
  return (
    <Dialog.Root open={forceUpdateOpen(updater)}>
      <Dialog.Content
        className="force-update-dialog"
        maxWidth="280px"
        onEscapeKeyDown={keep}
        onPointerDownOutside={keep}
        onInteractOutside={keep}
      >
        <div className="force-update-body">
          <span className="force-update-icon">
            <Icon name="warning" size={28} />
          </span>
          <Dialog.Title size="3" weight="bold" mb="0">
            {t('versions.forceUpdateTitle')}
          </Dialog.Title>
          <Dialog.Description size="1" color="gray">
            {t('versions.forceUpdateMessage')}
          </Dialog.Description>
          {status === 'downloading' && progress && (
            <>
              <Progress size="1" value={progress.percent} />
              <span className="force-update-percent">{Math.round(progress.percent)}%</span>
            </>
          )}
          {status === 'available' && (
            <Button
              className="force-update-button"
              onClick={() => {
                trackButtonClick('main', 'button_force_update_download');
                void updater.downloadAndInstall();
              }}
            >
              <Icon name="download" size={14} />
              {t('versions.downloadUpdate')}
            </Button>
          )}
          {status === 'downloading' && (
            <Button className="force-update-button" disabled>
              {t('versions.updating')}
            </Button>
          )}
          {status === 'ready' && (
            <Button
              className="force-update-button"
              onClick={() => {
                trackButtonClick('main', 'button_force_update_restart');
                void updater.restartApp();
              }}
            >
              {t('versions.restart')}
            </Button>
          )}
        </div>
      </Dialog.Content>
    </Dialog.Root>
  );
}

function MainScreen() {
  const { t } = useTranslation();
  const [isWindowVisible, setIsWindowVisible] = useState(true);
  const [micDevice, setMicDevice] = useState<string | null>(null);
  const [cameraDevice, setCameraDevice] = useState<string | null>(null);
  const [systemAudioEnabled, setSystemAudioEnabled] = useState(false);
  const [appVersion, setAppVersion] = useState('');
  const updater = useUpdater();

  useEffect(() => {
    const stopFocus = onFocusChanged(setIsWindowVisible);
    // The core has already hidden the window; the page lets the close go on,
    // so the window and this screen end and a later show builds them afresh.
    const stopClose = onCloseRequested(
      () => {
        console.log('[MainWindow] Close requested, stopping previews');
        setIsWindowVisible(false);
      },
      () => currentWindow().destroy(),
    );
    return () => {
      stopFocus();
      stopClose();
    };
  }, []);

  useEffect(() => {
    // The tray learns the app's language only from announcements: main, the
    // window every run shows, says it once as it loads.
    void announceLanguage();
  }, []);

  useEffect(() => {
    invoke('plugin:app|version')
      .then((v) => setAppVersion(typeof v === 'string' ? v : ''))
      .catch(() => setAppVersion(''));
    void updater.checkForUpdate();
    // One check per page load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const openLibrary = () => {
    trackNavigation('library');
    invoke('show_library_window', { title: t('window.myVideos') }).catch((err: unknown) => {
      console.error('Failed to open library window:', err);
      reportError(err, 'open_library_window');
    });
  };

  const openSettings = (initialTab: string | null) => {
    trackNavigation('settings');
    invoke('show_settings_window', { title: t('nav.settings'), initialTab }).catch((err: unknown) => {
      console.error('Failed to open settings window:', err);
      reportError(err, 'open_settings_window');
    });
  };

  const dragInset = platformFeatures().windowsChrome ? 0 : 52;

  return (
    <div className="app-container main-app">
      <div className="titlebar-drag-region" data-morva-drag-region="" style={{ left: dragInset }} />
      <div className="main-content">
        <div className="capture-section">
          <CaptureSection
            micDevice={micDevice}
            cameraDevice={cameraDevice}
            systemAudioEnabled={systemAudioEnabled}
            disabled={false}
          />
        </div>
        <div className="media-section">
          <MediaInputSelector
            onMicChange={setMicDevice}
            onCameraChange={setCameraDevice}
            onSystemAudioChange={setSystemAudioEnabled}
            disabled={false}
            isWindowVisible={isWindowVisible}
          />
        </div>
      </div>
      <div className="bottom-nav">
        <div className="bottom-nav-left">
          <span className="app-version" data-testid="app-version">
            {versionText(appVersion)}
          </span>
          {updateBadgeShown(updater) && (
            <button
              type="button"
              className="update-badge"
              onClick={() => {
                trackButtonClick('main', 'button_update_available');
                openSettings('version');
              }}
            >
              <Icon name="download" size={12} />
              {t('versions.updateAvailable')}
            </button>
          )}
        </div>
        <div className="bottom-nav-right">
          <button
            type="button"
            className="bottom-nav-btn"
            title={t('nav.library')}
            aria-label={t('nav.library')}
            data-testid="open-library"
            onClick={openLibrary}
          >
            <Icon name="library" size={14} />
          </button>
          <button
            type="button"
            className="bottom-nav-btn"
            title={t('nav.settings')}
            aria-label={t('nav.settings')}
            data-testid="open-settings"
            onClick={() => openSettings(null)}
          >
            <Icon name="settings" size={14} />
          </button>
        </div>
      </div>
      <ForceUpdateDialog updater={updater} />
    </div>
  );
}

export function MainWindow() {
  useScreenView('main');
  useCrashReportUser();
  useAnalyticsSession();
  useWindowReveal(mainWindowReveal);
  useFollowLanguageChanges();
  useEffect(() => {
    document.body.classList.add('main-window');
    return () => document.body.classList.remove('main-window');
  }, []);
  return (
    <ThemeRoot>
      <ToastHost>
        <MainScreen />
      </ToastHost>
    </ThemeRoot>
  );
}
