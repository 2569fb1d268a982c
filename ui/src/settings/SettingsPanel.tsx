import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { trackTabClick } from '../diagnostics';
import { listen } from '../shell/events';
import { invoke } from '../shell/ipc';
import { useUpdater } from '../updater/useUpdater';
import { GeneralTab } from './GeneralTab';
import { InquiryTab, type InquiryDraft } from './InquiryTab';
import { OpenSourceTab } from './OpenSourceTab';
import { initialSettingsTab, isSettingsTab, SETTINGS_TABS, TAB_LABEL_KEYS, type SettingsTab } from './settingsTabs';
import { VersionTab } from './VersionTab';
import './settings.css';

export function SettingsPanel() {
  const { t } = useTranslation();
  const [activeTab, setActiveTab] = useState<SettingsTab>(() => initialSettingsTab(location.search));
  const [appVersion, setAppVersion] = useState('');
  const [apiBase, setApiBase] = useState('');
  const [draft, setDraft] = useState<InquiryDraft>({ message: '', image: null, preview: null });
  const updater = useUpdater();
  const checkForUpdate = useRef(updater.checkForUpdate);
  checkForUpdate.current = updater.checkForUpdate;

  useEffect(() => {
    invoke('plugin:app|version')
      .then((v) => setAppVersion(typeof v === 'string' && v ? v : '–'))
      .catch(() => setAppVersion('–'));
    invoke('plugin:app|api_base')
      .then((base) => setApiBase(typeof base === 'string' ? base : ''))
      .catch(() => setApiBase(''));
  }, []);

  useEffect(
    () =>
      listen('change-settings-tab', ({ payload }) => {
        if (isSettingsTab(payload)) setActiveTab(payload);
      }),
    [],
  );

  // Each time the version tab becomes the chosen one, not on a repeat click.
  useEffect(() => {
    if (activeTab === 'version') void checkForUpdate.current();
  }, [activeTab]);

  return (
    <div className="settings-panel">
      <nav className="settings-sidebar">
        <div className="settings-sidebar-header" data-morva-drag-region="" />
        <div className="settings-sidebar-nav">
          {SETTINGS_TABS.map((tab) => (
            <button
              key={tab}
              type="button"
              className="settings-nav-item"
              data-active={tab === activeTab}
              data-tab={tab}
              onClick={() => {
                trackTabClick('settings', 'tab_settings', tab);
                setActiveTab(tab);
              }}
            >
              {t(TAB_LABEL_KEYS[tab])}
            </button>
          ))}
        </div>
      </nav>
      <main className="settings-main">
        <header className="settings-main-header" data-morva-drag-region="">
          <span className="settings-main-title" data-testid="settings-title">
            {t(TAB_LABEL_KEYS[activeTab])}
          </span>
        </header>
        <div className="settings-main-content" data-tab={activeTab}>
          {activeTab === 'version' && <VersionTab appVersion={appVersion} updater={updater} />}
          {activeTab === 'general' && <GeneralTab />}
          {activeTab === 'opensource' && <OpenSourceTab />}
          {activeTab === 'inquiry' && <InquiryTab apiBase={apiBase} draft={draft} setDraft={setDraft} />}
        </div>
      </main>
    </div>
  );
}
