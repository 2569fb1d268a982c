export const SETTINGS_TABS = ['version', 'general', 'opensource', 'inquiry'] as const;
export type SettingsTab = (typeof SETTINGS_TABS)[number];

export const TAB_LABEL_KEYS: Readonly<Record<SettingsTab, string>> = {
  version: 'settings.tabs.versions',
  general: 'settings.tabs.settings',
  opensource: 'settings.tabs.opensource',
  inquiry: 'settings.tabs.inquiry',
};

export function isSettingsTab(value: unknown): value is SettingsTab {
  return typeof value === 'string' && (SETTINGS_TABS as readonly string[]).includes(value);
}

// The address's "tab" is decoded once by the query parser; whatever it holds
// beyond the four ids opens the version tab.
export function initialSettingsTab(search: string): SettingsTab {
  const tab = new URLSearchParams(search).get('tab');
  return isSettingsTab(tab) ? tab : 'version';
}
