import { afterEach, describe, expect, it, vi } from 'vitest';
import { forgetAppVersion, readAppVersion } from './appVersion';

afterEach(() => forgetAppVersion());

describe('readAppVersion', () => {
  it('asks the core once and gives every report the same text', async () => {
    const ask = vi.fn(async () => '1.0.6');
    expect(await Promise.all([readAppVersion(ask), readAppVersion(ask)])).toEqual(['1.0.6', '1.0.6']);
    expect(await readAppVersion(ask)).toBe('1.0.6');
    expect(ask).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a failed call', () => Promise.reject(new Error('Command plugin:app|version not found'))],
    ['an empty answer', async () => ''],
    ['an answer that is not text', async () => 106],
  ])('answers "unknown" for %s, never a version of its own', async (_case, ask) => {
    expect(await readAppVersion(ask)).toBe('unknown');
  });

  it('asks again after a failure', async () => {
    const ask = vi.fn().mockRejectedValueOnce(new Error('core gone')).mockResolvedValueOnce('1.0.6');
    expect(await readAppVersion(ask)).toBe('unknown');
    expect(await readAppVersion(ask)).toBe('1.0.6');
  });
});
