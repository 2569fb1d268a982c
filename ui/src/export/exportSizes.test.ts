import { describe, expect, it } from 'vitest';
import {
  applySettingsChange, compressedPathFor, durationText, estimateExportSeconds, estimateFileSizeMb, fileSizeText,
  fitOutputSize, getOutputDimensions, INITIAL_EXPORT_SETTINGS, isCaptureFilePath, makeDefaultExportName, resolutionsFor,
} from './exportSizes';

const size = (resolution: string, W: number, H: number, canvasAspectRatio = 'auto', captureScaleFactor = 1) =>
  getOutputDimensions(resolution, { videoWidth: W, videoHeight: H, captureScaleFactor, canvasAspectRatio });

describe('output size', () => {
  it.each([
    ['1080p', 1920, 1080, 'auto', 1, [1920, 1080]],
    ['4K', 1920, 1080, 'auto', 1, [3840, 2160]],
    ['1080p', 1080, 1920, 'auto', 1, [1080, 1920]],
    ['1080p', 1080, 1920, '16:9', 1, [1920, 1080]],
    ['1080p', 1920, 1080, '9:16', 1, [1080, 1920]],
    ['original', 5120, 1440, 'auto', 1, [4096, 1152]],
    ['original', 1365, 767, 'auto', 1, [1366, 768]],
    ['original', 5120, 1440, '16:9', 1, [2560, 1440]],
    ['retina', 1280, 720, 'auto', 2, [2560, 1440]],
    ['original', 1280, 720, 'auto', 2, [1280, 720]],
    ['720p', 1000, 1000, '1:1', 1, [720, 720]],
  ])('%s of %dx%d on %s (scale %d)', (resolution, W, H, aspect, scale, want) => {
    const s = size(resolution as string, W as number, H as number, aspect as string, scale as number);
    expect([s.width, s.height]).toEqual(want);
  });

  it('keeps every size within the encoder budget with even sides', () => {
    for (const [w, h] of [[8000, 8000], [4097, 3], [7680, 4320], [4096, 2176]]) {
      const s = fitOutputSize(w!, h!);
      expect(s.width * s.height).toBeLessThanOrEqual(8_912_896);
      expect(Math.max(s.width, s.height)).toBeLessThanOrEqual(4096);
      expect(s.width % 2 + s.height % 2).toBe(0);
    }
  });
});

describe('settings', () => {
  it('falls back to a resolution the format offers and keeps one it offers', () => {
    const gif = applySettingsChange({ ...INITIAL_EXPORT_SETTINGS }, { format: 'gif' });
    expect(gif.resolution).toBe('720p');
    expect(applySettingsChange(gif, { format: 'mp4' }).resolution).toBe('720p');
  });

  it('offers Retina only above scale 1, in the dialog order', () => {
    expect(resolutionsFor('gif', 1)).toEqual(['480p', '720p', 'original']);
    expect(resolutionsFor('mp4', 2)).toEqual(['720p', '1080p', '1440p', '4K', 'original', 'retina']);
  });
});

describe('estimates', () => {
  it('reads a 60 s 1080p MP4 as ~75 MB and ~2 minutes at 60 fps', () => {
    expect(fileSizeText(estimateFileSizeMb('mp4', 1920, 1080, 60, 15))).toBe('~75 MB');
    expect(durationText(estimateExportSeconds('mp4', 1920, 1080, 60, 60, 15))).toBe('~2 minutes');
  });

  it.each([
    [30, 10, 10],
    [24, 10, 8],
    [60, 10, 20],
    [30, 10.01, 301 / 30],
  ])('counts an MP4 at %i fps of %f s as %f s of encoding', (fps, duration, seconds) => {
    expect(estimateExportSeconds('mp4', 1920, 1080, duration, fps, 15)).toBeCloseTo(seconds, 9);
  });

  it.each([
    [0.5, '~512 KB'],
    [1023.4, '~1023 MB'],
    [2048, '~2.0 GB'],
  ])('size %f MB reads %s', (mb, text) => expect(fileSizeText(mb)).toBe(text));

  it.each([
    [59.4, '~59 seconds'],
    [150, '~3 minutes'],
    [5400, '~1.5 hours'],
  ])('time %f s reads %s', (s, text) => expect(durationText(s)).toBe(text));

  it('adds the GIF conversion to a GIF export', () => {
    // 10 s at 15 fps: 150 frames, 5 s of encoding, 150 / 44 s of conversion at 720p.
    expect(estimateExportSeconds('gif', 1280, 720, 10, 60, 15)).toBeCloseTo(5 + 150 / 44, 6);
  });
});

describe('file names', () => {
  const at = new Date(2024, 5, 2, 14, 5);
  it.each([
    ['/r/2024-05-01_10-20-30,_My_App_(2)/recording.mp4', 'mp4', 'Vantelor 2024-06-02 14-05, My App.mp4'],
    ['C:\\r\\2024-05-01_10-20-30,_Notes\\recording.mp4', 'gif', 'Vantelor 2024-06-02 14-05, Notes.gif'],
    ['/r/holiday/recording.mp4', 'mp4', 'Vantelor 2024-06-02 14-05.mp4'],
  ])('%s proposes %s', (path, ext, name) => expect(makeDefaultExportName(path, ext, at)).toBe(name));

  it.each([
    ['/out/Clip.mp4', '/out/Clip_compressed.mp4'],
    ['/out/Clip.MP4', '/out/Clip_compressed.mp4'],
    ['/out/Clip', '/out/Clip_compressed.mp4'],
    ['/out/Clip.mov', '/out/Clip.mov_compressed.mp4'],
  ])('the compressed copy of %s is %s', (path, out) => expect(compressedPathFor(path)).toBe(out));

  it.each([
    ['/r/cap/recording.mp4', true],
    ['/r/cap/Audio.WAV', true],
    ['/r/cap/_gif_source.mp4', true],
    ['/r/cap/my export.mp4', false],
    ['/r/other/recording.mp4', false],
  ])('%s is a file of the capture: %s', (path, refused) => expect(isCaptureFilePath(path, '/r/cap/recording.mp4')).toBe(refused));
});
