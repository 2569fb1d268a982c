import { useEffect } from 'react';
import { invoke } from '../shell';
import { currentLanguage } from '../i18n';
import { deviceAnalyticsSeed, setAnalyticsClientId, setAnalyticsUserProperties, startAnalytics, trackAppClose, trackAppStart } from './analytics';
import { readAppVersion, UNKNOWN_APP_VERSION } from './appVersion';
import { reportError } from './crashReport';
import { readOsFacts } from './osFacts';
import { collectUserProperties, propertyTexts, type UserPropertySources } from './userProperties';

export function pagePropertySources(): UserPropertySources {
  return {
    osFacts: readOsFacts,
    locale: () => navigator.language || null,
    language: () => currentLanguage() || null,
    timezone: () => Intl.DateTimeFormat().resolvedOptions().timeZone || null,
    timezoneOffsetMinutes: () => new Date().getTimezoneOffset(),
    systemInfo: () => invoke('get_system_info'),
    appVersion: () => readAppVersion(),
    report: reportError,
  };
}

export async function startAnalyticsSession(sources: UserPropertySources = pagePropertySources()): Promise<void> {
  try {
    await startAnalytics();
    const seed = await deviceAnalyticsSeed();
    await setAnalyticsClientId(seed);
    const props = await collectUserProperties(sources);
    const texts = propertyTexts(props);
    await setAnalyticsUserProperties(texts);
    trackAppStart(texts.platform || 'unknown', texts.app_version || UNKNOWN_APP_VERSION);
    console.log('[Analytics] Initialized with device:', seed);
    console.log('[Analytics] User properties:', texts);
  } catch (error) {
    console.error('[Analytics] Failed to initialize:', error);
    reportError(error, 'analytics_init');
  }
}

// The main window's usage session: "app_start" when first shown, "app_close" when it goes away.
export function useAnalyticsSession(): void {
  useEffect(() => {
    void startAnalyticsSession();
    return () => trackAppClose();
  }, []);
}
