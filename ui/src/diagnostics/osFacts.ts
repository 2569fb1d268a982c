// The operating-system facts the web view gives the page: its name, version and
// processor architecture, in the lower-case words the core uses ("linux").
export interface OsFacts {
  platform: string;
  version: string;
  arch: string;
}

interface HighEntropyValues {
  platform?: string;
  platformVersion?: string;
  architecture?: string;
  bitness?: string;
}

interface UserAgentData {
  platform?: string;
  getHighEntropyValues?: (hints: string[]) => Promise<HighEntropyValues>;
}

const PLATFORM_NAMES: Record<string, string> = { windows: 'windows', linux: 'linux', macos: 'macos', 'chrome os': 'linux' };

function platformName(text: string): string {
  const lower = text.trim().toLowerCase();
  return PLATFORM_NAMES[lower] ?? lower;
}

export function archName(architecture: string, bitness: string): string {
  if (architecture === 'x86') return bitness === '64' ? 'x86_64' : 'x86';
  if (architecture === 'arm') return bitness === '64' ? 'aarch64' : 'arm';
  return architecture;
}

export async function readOsFacts(): Promise<OsFacts> {
  const data = (typeof navigator !== 'undefined' ? (navigator as { userAgentData?: UserAgentData }).userAgentData : undefined) ?? null;
  if (data?.getHighEntropyValues) {
    const v = await data.getHighEntropyValues(['platform', 'platformVersion', 'architecture', 'bitness']);
    return {
      platform: platformName(v.platform ?? data.platform ?? ''),
      version: v.platformVersion ?? '',
      arch: archName(v.architecture ?? '', v.bitness ?? ''),
    };
  }
  const platform = typeof navigator !== 'undefined' ? navigator.platform : '';
  return { platform: platformName(platform.split(' ')[0] ?? ''), version: '', arch: platform.split(' ')[1] ?? '' };
}
