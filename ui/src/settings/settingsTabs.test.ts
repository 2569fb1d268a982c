import { describe, expect, it } from 'vitest';
import { initialSettingsTab } from './settingsTabs';

describe('initialSettingsTab', () => {
  it.each([
    ['?settings=true&tab=inquiry', 'inquiry'],
    ['?settings=true&tab=opensource', 'opensource'],
    ['?settings=true', 'version'],
    ['?settings=true&tab=', 'version'],
    ['?settings=true&tab=Inquiry', 'version'],
    // An encoded hostile value arrives as one text and is no tab.
    ['?settings=true&tab=x%26library%3Dtrue', 'version'],
    ['?settings=true&tab=constructor', 'version'],
    ['?settings=true&tab=%25E0%A4', 'version'],
  ])('%s opens %s', (search, tab) => {
    expect(initialSettingsTab(search)).toBe(tab);
  });
});
