import { describe, expect, test } from 'vitest';
import { computeCanvasAspectRatio, cropRegionToPixels, fitContent, frameScaleFactor, zoomViewport } from './layout';
import { documentStyle, safeCustomWallpaperPath, backgroundSpecFor } from './documentStyle';
import { blurRadiusFor } from './background';
import { stackBlurRGBA } from './stackBlur';

describe('frame layout', () => {
  test('crop to pixels: off, full (0.99 counts as full) and a real crop', () => {
    expect(cropRegionToPixels({ enabled: false, x: 0.1, y: 0.1, width: 0.5, height: 0.5 }, 1920, 1080)).toBeNull();
    expect(cropRegionToPixels({ enabled: true, x: 0, y: 0, width: 0.99, height: 0.99 }, 1920, 1080)).toBeNull();
    expect(cropRegionToPixels({ enabled: true, x: 0.25, y: 0.5, width: 0.5, height: 0.25 }, 1920, 1080)).toEqual({ x: 480, y: 540, width: 960, height: 270 });
  });

  test.each([
    ['16:9', null, 1920, 1080, 16 / 9],
    ['9:16', null, 1920, 1080, 9 / 16],
    ['auto', null, 1920, 1080, 16 / 9],
    ['auto', { enabled: true, x: 0, y: 0, width: 0.5, height: 1 }, 1920, 1080, 960 / 1080],
    ['weird', null, 1000, 1000, 1],
    [undefined, null, 0, 0, 16 / 9],
  ])('aspect %s', (key, crop, w, h, want) => {
    expect(computeCanvasAspectRatio(key, crop, w, h)).toBeCloseTo(want, 9);
  });

  test('decoded frames a pixel or two off use factor 1; twice the size doubles', () => {
    expect(frameScaleFactor(1922, 1920)).toBe(1);
    expect(frameScaleFactor(1923, 1920)).toBeCloseTo(1923 / 1920);
    expect(frameScaleFactor(3840, 1920)).toBe(2);
    expect(frameScaleFactor(0, 1920)).toBe(1);
  });

  test('fitting: padding 0 fills the constrained axis; a 16:9 capture in 9:16 fills the width, centred', () => {
    expect(fitContent(1600, 900, 0, 1920, 1080)).toEqual({ x: 0, y: 0, width: 1600, height: 900 });
    const r = fitContent(900, 1600, 10, 1920, 1080);
    expect(r.x).toBeCloseTo(90);
    expect(r.width).toBeCloseTo(720);
    expect(r.height).toBeCloseTo(405);
    expect(r.y + r.height / 2).toBeCloseTo(800);
  });

  test('zoom 2 onto the top-left corner clamps the viewport to the canvas corner', () => {
    const video = { x: 100, y: 100, width: 800, height: 450 };
    expect(zoomViewport({ scale: 2, targetX: 0, targetY: 0 }, video, 1000, 650, 1920, 1080, null)).toEqual({ x: 0, y: 0, width: 500, height: 325 });
    const bottomRight = zoomViewport({ scale: 2, targetX: 1920, targetY: 1080 }, video, 1000, 650, 1920, 1080, null)!;
    expect([bottomRight.x, bottomRight.y]).toEqual([500, 325]);
    expect(zoomViewport({ scale: 1, targetX: 0, targetY: 0 }, video, 1000, 650, 1920, 1080, null)).toBeNull();
  });
});

describe('document style', () => {
  test('absent and ill-typed keys take the new-project values; the gradient is clamped', () => {
    const s = documentStyle({ padding: 'x', borderRadius: null, selectedGradient: 42, cropRegion: 7 });
    expect(s.padding).toBe(8);
    expect(s.borderRadius).toBe(16);
    expect(s.selectedGradient).toBe(7);
    expect(s.cropRegion.enabled).toBe(false);
    expect(documentStyle(null).selectedGradient).toBe(0);
    expect(documentStyle({ selectedGradient: -3 }).selectedGradient).toBe(0);
  });

  test.each([
    ['backgrounds/bg.png', 'backgrounds/bg.png'],
    ['backgrounds\\sub\\bg.png', 'backgrounds/sub/bg.png'],
    ['backgrounds/../../etc/passwd', null],
    ['/etc/passwd', null],
    ['other/bg.png', null],
    ['backgrounds/', null],
    ['C:/x/backgrounds/a.png', null],
    [42, null],
  ])('custom path %s', (path, want) => {
    expect(safeCustomWallpaperPath(path)).toBe(want);
  });

  test('"custom" without a usable path is drawn as the gradient', () => {
    expect(backgroundSpecFor(documentStyle({ backgroundType: 'custom', customWallpaperPath: '../x.png' })).type).toBe('gradient');
    const background = backgroundSpecFor(documentStyle({ backgroundType: 'custom', customWallpaperPath: 'backgrounds/a.png' }));
    expect(background.type).toBe('image');
    expect(background.customImagePath).toBe('backgrounds/a.png');
  });
});

describe('background blur', () => {
  test('radius is the floor of 0.3 x blur', () => {
    expect([blurRadiusFor(50), blurRadiusFor(5), blurRadiusFor(0)]).toEqual([15, 1, 0]);
  });

  test('keeps a flat image flat, spreads an edge symmetrically and ignores transparent colour', () => {
    const w = 9;
    const px = new Uint8ClampedArray(w * 4);
    for (let i = 0; i < w; i++) px.set(i < 4 ? [0, 0, 0, 255] : i === 4 ? [255, 255, 255, 255] : [0, 0, 0, 255], i * 4);
    stackBlurRGBA(px, w, 1, 2);
    // Triangle weights 1 2 3 2 1 over 9: the spike keeps 3/9 of its height.
    expect(px[4 * 4]).toBe(Math.round((255 * 3) / 9));
    expect(px[3 * 4]).toBe(px[5 * 4]);
    expect(px[1 * 4]).toBe(0);

    const t = new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 255]);
    stackBlurRGBA(t, 3, 1, 1);
    // The transparent green pixel lends no green to its neighbours.
    expect(t[1]).toBe(0);
    expect(t[4]).toBe(255);
  });
});
