// What the background panel offers besides the renderer's catalogues: the
// canvas shapes, the solid swatches, a gradient swatch's CSS, and the words for
// a failed wallpaper import.
//
//   CANVAS_ASPECT_RATIOS, SOLID_COLORS, gradientSwatchCss, importErrorTextKey
//   importErrorReason, fileNameOf, fileExtensionOf, IMAGE_EXTENSIONS
import type { GradientPreset } from '../renderer/background';
import { CommandError } from '../../shell/ipc';

export const CANVAS_ASPECT_RATIOS = ['auto', '16:9', '9:16', '4:3', '1:1', '4:5'] as const;

export const SOLID_COLORS = [
  '#000000', '#1a1a1a', '#2d2d2d', '#0f0f0f', '#1e3a5f', '#3d1a4a', '#1a3d2e', '#4a2a1a',
  '#ffffff', '#f5f5f5', '#e8e8e8', '#d4d4d4', '#ff6b6b', '#ffa94d', '#ffd43b', '#69db7c',
  '#38d9a9', '#66d9e8', '#74c0fc', '#9775fa', '#da77f2', '#f783ac', '#4dabf7', '#51cf66',
] as const;

export const BACKGROUND_TYPES = ['wallpaper', 'gradient', 'color', 'custom'] as const;

export const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'webp'] as const;

export function gradientSwatchCss(preset: GradientPreset): string {
  const n = preset.colors.length;
  const stops = preset.colors.map((c, i) => {
    const at = preset.stops?.[i] ?? (n > 1 ? i / (n - 1) : 0);
    return `${c} ${Math.round(at * 100)}%`;
  });
  return `linear-gradient(135deg, ${stops.join(', ')})`;
}

const IMPORT_ERROR_KEYS: Readonly<Record<string, string>> = {
  FileNotReadable: 'fileNotReadable',
  UnsupportedFormat: 'unsupportedFormat',
  DecodeError: 'decodeError',
  WriteFailed: 'writeFailed',
};

// The core rejects with {kind, message?}, which invoke hands over as a
// CommandError's value; anything else reads as unreadable.
export function importErrorReason(error: unknown): string {
  const value = error instanceof CommandError ? error.value : error;
  const kind = (value as { kind?: unknown } | null)?.kind;
  return typeof kind === 'string' && kind !== '' ? kind : 'unknown';
}

export function importErrorTextKey(error: unknown): string {
  return `editor.background.custom.errors.${IMPORT_ERROR_KEYS[importErrorReason(error)] ?? 'fileNotReadable'}`;
}

export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1] ?? path;
}

// What the usage events may say about a file: its kind, never its name.
export function fileExtensionOf(path: string): string {
  const name = fileNameOf(path);
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}
