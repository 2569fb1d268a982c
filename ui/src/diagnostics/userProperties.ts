// The user properties every event of the main page carries: what the machine is,
// gathered once when the session starts.
import type { SystemInfo } from '../shell/commandMap.generated';
import type { OsFacts } from './osFacts';

export type { SystemInfo };

export const PROPERTY_CUT = 36;

export interface UserPropertySources {
  osFacts: () => Promise<OsFacts>;
  locale: () => string | null;
  language: () => string | null;
  timezone: () => string | null;
  timezoneOffsetMinutes: () => number;  // as Date.getTimezoneOffset gives it (west positive)
  systemInfo: () => Promise<SystemInfo>;
  appVersion: () => Promise<string>;
  report: (error: unknown, context: string) => void;
}

export type UserProperties = Record<string, string | number | null | undefined>;

const cut = (text: string): string => text.slice(0, PROPERTY_CUT);

function readOr(read: () => string | null, fallback: string): string {
  try {
    return read() || fallback;
  } catch {
    return fallback;
  }
}

export async function collectUserProperties(src: UserPropertySources): Promise<UserProperties> {
  const [os, version] = await Promise.all([src.osFacts(), src.appVersion()]);
  const props: UserProperties = {
    platform: cut(os.platform),
    os_version: cut(os.version),
    arch: cut(os.arch),
    locale: cut(readOr(src.locale, 'unknown')),
    app_version: cut(version),
    app_language: cut(readOr(src.language, 'en')),
    timezone: cut(readOr(src.timezone, 'unknown')),
    timezone_offset: String(-src.timezoneOffsetMinutes()),
  };
  try {
    const info = await src.systemInfo();
    props.cpu_cores = String(info.cpu_cores);
    props.memory_gb = String(info.memory_gb);
    props.screen_count = String(info.screen_count);
    props.primary_resolution = cut(String(info.primary_resolution));
    props.total_resolution = cut(String(info.total_resolution));
    props.scale_factor = String(info.scale_factor);
  } catch (error) {
    console.error('[Analytics] Failed to get system info:', error);
    src.report(error, 'analytics_get_system_info');
  }
  return props;
}

// What the core is handed: texts only, nothing for values that are missing.
export function propertyTexts(props: UserProperties): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, value] of Object.entries(props)) {
    if (value !== null && value !== undefined) out[key] = String(value);
  }
  return out;
}
