import { CommandError } from '../../shell/ipc';
import { describe, expect, it } from 'vitest';
import { GRADIENT_PRESETS } from '../renderer/background';
import { fileExtensionOf, fileNameOf, gradientSwatchCss, importErrorReason, importErrorTextKey } from './backgroundOptions';

describe('background options', () => {
  it('paints a gradient swatch at 135 degrees with the renderer stops', () => {
    expect(gradientSwatchCss(GRADIENT_PRESETS[0]!)).toBe('linear-gradient(135deg, #667eea 0%, #764ba2 100%)');
    expect(gradientSwatchCss(GRADIENT_PRESETS[5]!)).toBe('linear-gradient(135deg, #0f2027 0%, #203a43 50%, #2c5364 100%)');
  });

  it.each([
    [{ kind: 'FileNotReadable', message: 'x' }, 'fileNotReadable', 'FileNotReadable'],
    // As invoke rejects: the core's object inside a CommandError.
    [new CommandError({ kind: 'DecodeError', message: 'x' }), 'decodeError', 'DecodeError'],
    [{ kind: 'UnsupportedFormat' }, 'unsupportedFormat', 'UnsupportedFormat'],
    [{ kind: 'DecodeError' }, 'decodeError', 'DecodeError'],
    [{ kind: 'WriteFailed' }, 'writeFailed', 'WriteFailed'],
    [{ kind: 'Gone' }, 'fileNotReadable', 'Gone'],
    ['Invalid recording ID', 'fileNotReadable', 'unknown'],
    [null, 'fileNotReadable', 'unknown'],
  ])('import failure %j shows %s and reports %s', (error, key, reason) => {
    expect(importErrorTextKey(error)).toBe(`editor.background.custom.errors.${key}`);
    expect(importErrorReason(error)).toBe(reason);
  });

  it('takes the name after the last separator of either kind', () => {
    expect(fileNameOf('C:\\pics\\a b.PNG')).toBe('a b.PNG');
    expect(fileNameOf('/home/u/x.webp')).toBe('x.webp');
    expect(fileExtensionOf('/home/u/Photo.JPG')).toBe('jpg');
    expect(fileExtensionOf('/home/u/.hidden')).toBe('');
  });
});
