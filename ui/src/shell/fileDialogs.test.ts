import { describe, expect, it } from 'vitest';
import { initInterfaceLanguages } from '../i18n';
import { fileDialogFailure, fileDialogFailureText } from './fileDialogs';
import { CommandError } from './ipc';

describe('fileDialogFailure', () => {
  it.each([
    [
      'no route, GTK desktop',
      new CommandError('No file dialog is available on this desktop. Install zenity (Debian: apt install zenity)'),
      { key: 'fileDialog.unavailable', params: { program: 'zenity', package: 'zenity' } },
    ],
    [
      'no route, KDE desktop',
      new CommandError('No file dialog is available on this desktop. Install kdialog (Debian: apt install kdialog)'),
      { key: 'fileDialog.unavailable', params: { program: 'kdialog', package: 'kdialog' } },
    ],
    [
      'the program failed',
      new CommandError('zenity failed (ExitStatus(ExitStatus(255)))'),
      { key: 'fileDialog.failed', params: { error: 'zenity failed (ExitStatus(ExitStatus(255)))' } },
    ],
    ['a refused call is not the dialog', new CommandError('plugin:dialog|save not allowed for window main'), null],
    ['a page fault is not the dialog', new TypeError('x is undefined'), null],
  ])('%s', (_name, error, expected) => {
    expect(fileDialogFailure(error)).toEqual(expected);
  });

  it('names what to install in every language', async () => {
    const { i18n } = initInterfaceLanguages();
    const error = new CommandError('No file dialog is available on this desktop. Install zenity (Debian: apt install zenity)');
    const texts = new Set<string>();
    for (const code of Object.keys(i18n.options.resources ?? {})) {
      await i18n.changeLanguage(code);
      const text = fileDialogFailureText(error, (k, p) => i18n.t(k, p));
      expect(text, code).toContain('apt install zenity');
      texts.add(text!);
    }
    expect(texts.size).toBe(14);
  });
});
