import { Button, Progress } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';
import { trackButtonClick } from '../diagnostics';
import { Icon } from '../icons/Icon';
import type { Updater } from '../updater/useUpdater';
import { SettingsAlert, SettingsLoading, SettingsSection } from './SettingsBlocks';

export function VersionTab({ appVersion, updater }: { appVersion: string; updater: Updater }) {
  const { t } = useTranslation();
  const { status, availableVersion, progress, error } = updater;
  const percent = Math.round(progress?.percent ?? 0);
  const click = (elementId: string, action: () => Promise<void>) => () => {
    trackButtonClick('settings', elementId);
    void action();
  };
  return (
    <>
      <div className="settings-version-card">
        <div className="settings-version-number" data-testid="settings-version">
          {appVersion}
        </div>
        <div className="settings-version-label">Vantelor</div>
      </div>
      <div className="settings-version-status">
        {status === 'checking' && <SettingsLoading text={t('versions.checking')} />}
        {status === 'up-to-date' && (
          <SettingsAlert kind="success" icon="check">
            {t('versions.upToDate')}
          </SettingsAlert>
        )}
        {status === 'available' && availableVersion && (
          <SettingsAlert kind="warning" icon="download">
            <span>{t('versions.newVersionAvailable', { version: availableVersion })}</span>
            <Button size="1" onClick={click('button_install_update', updater.downloadAndInstall)}>
              {t('versions.installAndRestart')}
            </Button>
          </SettingsAlert>
        )}
        {status === 'downloading' && (
          <SettingsAlert kind="warning" icon="loader" spin>
            <span>
              {t('versions.downloading')} {percent}%
            </span>
            <Progress size="1" value={percent} />
          </SettingsAlert>
        )}
        {status === 'ready' && (
          <SettingsAlert kind="success" icon="check">
            <span>{t('versions.readyToRestart')}</span>
            <Button size="1" onClick={click('button_restart_app', updater.restartApp)}>
              {t('versions.restart')}
            </Button>
          </SettingsAlert>
        )}
        {status === 'error' && error && (
          <SettingsAlert kind="error" icon="alert">
            <span>{t('versions.updateError', { error })}</span>
            <Button size="1" variant="soft" onClick={click('button_retry_update', updater.checkForUpdate)}>
              <Icon name="refresh" size={12} />
            </Button>
          </SettingsAlert>
        )}
        {(status === 'idle' || status === 'error') && (
          <Button
            variant="soft"
            className="settings-full-button"
            onClick={click('button_check_updates', updater.checkForUpdate)}
          >
            <Icon name="refresh" size={14} />
            {t('versions.checkUpdates')}
          </Button>
        )}
      </div>
      {availableVersion && (
        <SettingsSection title={t('versions.systemInfo')}>
          <div className="settings-card">
            <div className="settings-row">
              <span>{t('versions.latestVersion')}</span>
              <span className="settings-row-value">{availableVersion}</span>
            </div>
          </div>
        </SettingsSection>
      )}
    </>
  );
}
