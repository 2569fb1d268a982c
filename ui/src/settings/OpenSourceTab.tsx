import { Button } from '@radix-ui/themes';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Icon } from '../icons/Icon';
import { AddressToCopy, SettingsSection } from './SettingsBlocks';
import { OPEN_SOURCE_NOTICES } from './openSourceNotices';
import { openWebPage } from './openWebPage';

export function OpenSourceTab() {
  const { t } = useTranslation();
  const [unopened, setUnopened] = useState<string | null>(null);
  return (
    <SettingsSection title={t('settings.opensource.title')}>
      <div className="settings-card">
        {OPEN_SOURCE_NOTICES.map((entry) => (
          <div key={entry.name} className="settings-opensource-item" data-testid="opensource-item">
            <div className="settings-opensource-header">
              <span className="settings-opensource-name">{entry.name}</span>
              <span className="settings-opensource-license">{entry.license}</span>
            </div>
            <p className="settings-opensource-description">{entry.description}</p>
            <Button
              size="1"
              variant="ghost"
              onClick={() => void openWebPage(entry.url).then((ok) => setUnopened(ok ? null : entry.url))}
            >
              <Icon name="externalLink" size={12} />
              {t('settings.opensource.website')}
            </Button>
            {unopened === entry.url && <AddressToCopy url={entry.url} label={t('settings.copyAddress')} />}
          </div>
        ))}
      </div>
      <p className="settings-opensource-notice">{t('settings.opensource.notice')}</p>
    </SettingsSection>
  );
}
