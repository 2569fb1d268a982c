import { describe, expect, it } from 'vitest';
import {
  applySettingsChange, compressedPathFor, durationText, estimateExportSeconds, estimateFileSizeMb, exportSceneOf, fileSizeText,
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

  // Exports timed in the shell's browser on eight shared cores (bench/README.md):
  // the estimate stays within a factor of two of each.
  it.each([
    ['a real 4.3 s capture, 1080p60, busy cores', 'mp4', 1920, 1080, 4.3, 60, undefined, 12.5],
    ['a real 4.3 s capture, 1080p60, quieter cores', 'mp4', 1920, 1080, 4.3, 60, undefined, 7.1],
    ['a real 4.3 s capture, 1080p60, a quiet machine', 'mp4', 1920, 1080, 4.3, 60, undefined, 5.9],
    ['a real 4.3 s capture, GIF at 720p, 15 fps', 'gif', 1280, 720, 4.3, 30, undefined, 4.0],
    ['2 s at 720p30', 'mp4', 1280, 720, 2, 30, undefined, 2.3],
    ['2 s at 2160p30', 'mp4', 3840, 2160, 2, 30, undefined, 7.45],
  ] as const)('%s: within a factor of two of what it took', (_what, format, w, h, duration, fps, scene, measured) => {
    const estimate = estimateExportSeconds(format, w, h, duration, fps, 15, scene);
    expect(estimate / measured).toBeGreaterThan(0.5);
    expect(estimate / measured).toBeLessThan(2);
  });

  // The zoom bench's exports (one 2x zoom with 1 s ramps over 5 s of an 8 s
  // clip, 1080p60, medians on two and on four cores), each against the plain
  // export of the same run. An earlier export's pace is carried over to the
  // next whatever it held, so these shares are what keeps the dialog within
  // 0.67 to 1.5 of the truth when a plain export follows a blurred one.
  it.each([
    ['zoomed, motion blur off, two cores', false, 1.57],
    ['zoomed, motion blur off, four cores', false, 1.29],
    ['zoomed, motion blur on, two cores', true, 2.24],
    ['zoomed, motion blur on, four cores', true, 2.15],
  ])('%s against the plain export', (_what, blur, measured) => {
    const zoom = exportSceneOf([{ startTime: 3, endTime: 6, level: 2, easeIn: 1, easeOut: 1 }], { enabled: blur });
    const ratio = estimateExportSeconds('mp4', 1920, 1080, 8, 60, 15, zoom) / estimateExportSeconds('mp4', 1920, 1080, 8, 60, 15);
    expect(ratio / measured).toBeGreaterThan(0.8);
    expect(ratio / measured).toBeLessThan(1.25);
  });

  it.each([
    ['no zoom', [], true, { renderScale: 1, zoomedSeconds: 0, blurredSeconds: 0 }],
    ['a zoom of 1.5, its ramps blurred', [{ startTime: 0, endTime: 4, level: 1.5, easeIn: 1, easeOut: 0.5 }], true, { renderScale: 2, zoomedSeconds: 5.5, blurredSeconds: 1.5 }],
    ['a zoom of 5, its backdrop at most three times finer', [{ startTime: 0, endTime: 4, level: 5, easeIn: 1, easeOut: 1 }], true, { renderScale: 3, zoomedSeconds: 6, blurredSeconds: 2 }],
    // The ramps lie outside the zoom, so a short zoom keeps them whole.
    ['ramps longer than their zoom', [{ startTime: 1, endTime: 1.5, level: 2, easeIn: 1, easeOut: 1 }], true, { renderScale: 2, zoomedSeconds: 2.5, blurredSeconds: 2 }],
    ['motion blur off', [{ startTime: 0, endTime: 4, level: 2, easeIn: 1, easeOut: 1 }], false, { renderScale: 2, zoomedSeconds: 6, blurredSeconds: 0 }],
    ['a zoom of 1 (none)', [{ startTime: 0, endTime: 4, level: 1, easeIn: 1, easeOut: 1 }], true, { renderScale: 1, zoomedSeconds: 0, blurredSeconds: 0 }],
  ] as const)('the scene of %s', (_what, zooms, blur, scene) => {
    expect(exportSceneOf(zooms, { enabled: blur })).toEqual(scene);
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
