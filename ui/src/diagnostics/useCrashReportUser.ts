import { useEffect } from 'react';
import { invoke } from '../shell';
import { readAppVersion } from './appVersion';
import { reportError, setCrashReportTags, setCrashReportUser } from './crashReport';
import { readOsFacts } from './osFacts';

export async function applyCrashReportUser(): Promise<void> {
  try {
    const [deviceId, os, version] = await Promise.all([
      invoke('get_device_identifier'),
      readOsFacts(),
      readAppVersion(),
    ]);
    const user = { id: deviceId, device_id: deviceId, platform: os.platform, os_version: os.version, app_version: version };
    setCrashReportUser(user);
    console.log('[Sentry] User context initialized:', user);
    setCrashReportTags({ platform: os.platform, app_version: version });
    console.log('[Sentry] Tags set:', { platform: os.platform, app_version: version });
  } catch (error) {
    console.error('Failed to set Sentry device info:', error);
    reportError(error, 'sentry_device_info_init');
  }
}

// The main page's reports carry the machine as their user; other pages' carry none.
export function useCrashReportUser(): void {
  useEffect(() => {
    void applyCrashReportUser();
  }, []);
}
