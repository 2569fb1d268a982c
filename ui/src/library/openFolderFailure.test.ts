import { describe, expect, it } from 'vitest';
import type { TranslateValues } from '../i18n/service';
import { openFolderFailureText } from './openFolderFailure';

const texts: Record<string, string> = {
  'library.errors.openFolderFailed': 'Failed to open folder: {{error}}',
  'library.errors.noFolderOpener': 'Install a file manager.',
};
const t = (key: string, values?: TranslateValues) =>
  (texts[key] ?? key).replace('{{error}}', String(values?.error ?? ''));

describe('open folder failure notice', () => {
  it.each([
    [
      'nothing on the desktop shows folders: the fix in place of the cause',
      'Failed to open folder: No file manager or folder opener is available',
      'Failed to open folder: Install a file manager.',
    ],
    ['another cause: only the cause', 'Recording not found: a', 'Failed to open folder: Recording not found: a'],
    ['an Error object', new Error('Failed to open folder: Permission denied'), 'Failed to open folder: Permission denied'],
  ])('%s', (_name, error, expected) => {
    expect(openFolderFailureText(t, error)).toBe(expected);
  });
});
