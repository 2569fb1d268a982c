import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LanguageSelect } from '../page/LanguageSelect';
import { Icon } from '../icons/Icon';
import { AddressToCopy, SettingsSection } from './SettingsBlocks';
import { PRODUCT_WEBSITE } from './openSourceNotices';
import { openWebPage } from './openWebPage';

export function GeneralTab() {
  const { t } = useTranslation();
  const [unopened, setUnopened] = useState<string | null>(null);
  return (
    <>
      <SettingsSection title={t('settings.general')}>
        <div className="settings-card">
          <div className="settings-row">
            <label htmlFor="settings-language">{t('settings.language.title')}</label>
            <LanguageSelect screen="settings" id="settings-language" className="settings-select" />
          </div>
        </div>
      </SettingsSection>
      <SettingsSection title={t('settings.about')}>
        <div className="settings-card">
          <button
            type="button"
            className="settings-row settings-row-clickable"
            onClick={() => void openWebPage(PRODUCT_WEBSITE).then((ok) => setUnopened(ok ? null : PRODUCT_WEBSITE))}
          >
            <span>{t('settings.website')}</span>
            <span className="settings-row-value">
              {PRODUCT_WEBSITE.replace(/^https:\/\//, '')}
              <Icon name="externalLink" size={12} />
            </span>
          </button>
        </div>
        {unopened && <AddressToCopy url={unopened} label={t('settings.copyAddress')} />}
      </SettingsSection>
    </>
  );
}
