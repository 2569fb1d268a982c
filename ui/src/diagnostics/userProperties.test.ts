import { describe, expect, it, vi } from 'vitest';
import { archName } from './osFacts';
import { collectUserProperties, propertyTexts, type UserPropertySources } from './userProperties';

const INFO = { cpu_cores: 8, memory_gb: 16, screen_count: 2, primary_resolution: '1920x1080', total_resolution: '3840x1080', scale_factor: 1 };

function sources(over: Partial<UserPropertySources> = {}): UserPropertySources {
  return {
    osFacts: async () => ({ platform: 'linux', version: '6.1.0', arch: 'x86_64' }),
    locale: () => 'de-DE',
    language: () => 'de',
    timezone: () => 'Asia/Tokyo',
    timezoneOffsetMinutes: () => -540,
    systemInfo: async () => INFO,
    appVersion: async () => '1.0.6',
    report: () => {},
    ...over,
  };
}

describe('collectUserProperties', () => {
  it('gives all fourteen texts, the offset east of UTC and the version the core reports', async () => {
    expect(propertyTexts(await collectUserProperties(sources()))).toEqual({
      platform: 'linux', os_version: '6.1.0', arch: 'x86_64', locale: 'de-DE', app_version: '1.0.6',
      app_language: 'de', timezone: 'Asia/Tokyo', timezone_offset: '540', cpu_cores: '8', memory_gb: '16',
      screen_count: '2', primary_resolution: '1920x1080', total_resolution: '3840x1080', scale_factor: '1',
    });
  });

  it('cuts long texts to 36 units and falls back when a source cannot be read', async () => {
    const props = await collectUserProperties(
      sources({
        osFacts: async () => ({ platform: 'linux', version: 'v'.repeat(40), arch: 'x86_64' }),
        locale: () => {
          throw new Error('no locale');
        },
        language: () => null,
        timezone: () => '',
      }),
    );
    expect(props.os_version).toBe('v'.repeat(36));
    expect(props).toMatchObject({ locale: 'unknown', app_language: 'en', timezone: 'unknown' });
  });

  it('keeps the eight other entries when the system information fails, and reports it', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const report = vi.fn();
    const props = propertyTexts(
      await collectUserProperties(sources({ systemInfo: () => Promise.reject(new Error('no monitors')), report })),
    );
    expect(Object.keys(props)).toHaveLength(8);
    expect(props.cpu_cores).toBeUndefined();
    expect(report).toHaveBeenCalledWith(expect.any(Error), 'analytics_get_system_info');
  });
});

it.each([
  ['x86', '64', 'x86_64'],
  ['arm', '64', 'aarch64'],
  ['x86', '32', 'x86'],
  ['', '', ''],
])('names the architecture %s/%s as %s', (architecture, bitness, name) => {
  expect(archName(architecture, bitness)).toBe(name);
});
