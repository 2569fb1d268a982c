import type { JsonObject } from '../../shell/json';
import { describe, expect, test } from 'vitest';
import { motionBlurParams, shaderSampleCount, transformVelocity } from './motionBlur';
import { calculateTextPosition, calculateTextTransitionProgress, textLanesFromTextSegments, wrapTextLines } from './textOverlays';
import { shrinkPipForZoom, webcamRect, webcamSegmentsFromVideoSegments, webcamStateFromRect, webcamZoomBoost } from './webcam/webcamLayout';
import { WebcamTransitionManager } from './webcam/webcamTransitions';
import { squirclePoints } from './shapes';
import { findWallpaper, WALLPAPER_GROUPS } from './wallpapers';
import { pickDefaultWallpaper } from '../state/project';
import type { VideoSegment } from '../timeline/types';

describe('motion blur parameters', () => {
  const settings = { enabled: true, strength: 0.04, samples: 6, shutterAngle: 0.2 };

  test('a zoom from 1 to 2 in 0.5 s: scale velocity 2/s, magnitude 20, strength 0.032, all samples', () => {
    const v = transformVelocity({ scale: 2, translateX: 0, translateY: 0 }, { scale: 1, translateX: 0, translateY: 0, timestamp: 1000 }, 1500);
    expect(v.scaleVelocity).toBeCloseTo(2);
    expect(v.magnitude).toBeCloseTo(20);
    const p = motionBlurParams(v, { x: 0.3, y: 0.7 }, settings);
    expect(p.zoomStrength).toBeCloseTo(0.032);
    expect(p.samples).toBe(6);
    expect(p.center).toEqual({ x: 0.3, y: 0.7 });
  });

  test('off, still or no elapsed time: an unblurred copy', () => {
    const still = transformVelocity({ scale: 2, translateX: 0, translateY: 0 }, { scale: 1, translateX: 0, translateY: 0, timestamp: 10 }, 10);
    expect(still.magnitude).toBe(0);
    for (const [v, s] of [[still, settings], [{ scaleVelocity: 5, translateXVelocity: 0, translateYVelocity: 0, magnitude: 50 }, { ...settings, enabled: false }]] as const) {
      expect(motionBlurParams(v, { x: 0, y: 0 }, s)).toMatchObject({ zoomStrength: 0, samples: 1, center: { x: 0.5, y: 0.5 } });
    }
  });

  test('the shader draws 4..10 samples', () => {
    expect([1, 4, 6, 16].map(shaderSampleCount)).toEqual([4, 4, 6, 10]);
  });
});

describe('text overlays', () => {
  // Each character is 10 units wide.
  const ctx = { measureText: (t: string) => ({ width: [...t].length * 10 }) };

  test.each([
    ['Latin words break at the last space that fits', 'hello world again', 120, ['hello world', 'again']],
    ['a long word breaks inside', 'abcdefghij', 40, ['abcd', 'efgh', 'ij']],
    ['CJK breaks between any characters', '日本語のテキスト', 30, ['日本語', 'のテキ', 'スト']],
    ['astral code points stay whole', '𠀀𠀁𠀂', 20, ['𠀀𠀁', '𠀂']],
    ['an empty line stays one empty line', '', 100, ['']],
    ['a width of 0 leaves the line alone', 'abc def', 0, ['abc def']],
  ])('%s', (_name, line, width, want) => {
    expect(wrapTextLines(ctx, line, width)).toEqual(want);
  });

  test('anchors 8 % in from the edges', () => {
    expect(calculateTextPosition('bottom-right', 1000, 500)).toEqual({ x: 920, y: 460, textAlign: 'right', textBaseline: 'bottom' });
    expect(calculateTextPosition('center', 1000, 500)).toEqual({ x: 500, y: 250, textAlign: 'center', textBaseline: 'middle' });
    expect(calculateTextPosition('top-left', 1000, 500)).toEqual({ x: 80, y: 40, textAlign: 'left', textBaseline: 'top' });
  });

  test('transitions: fade-in wins in a short segment, the end still draws at opacity 0, and the stored duration counts', () => {
    const fade = (t: number, d?: number) => calculateTextTransitionProgress(t, 0, 0.4, 'fade', 'fade', d).opacity;
    expect(fade(0.15)).toBeCloseTo(1 - 0.5 ** 3);
    expect(fade(0.35)).toBeCloseTo(1 - (1 - 0.05 / 0.3) ** 3);
    expect(fade(0.4)).toBe(0);
    expect(calculateTextTransitionProgress(0.5, 0, 10, 'fade', 'none', 1).opacity).toBeCloseTo(1 - 0.5 ** 3);
    expect(calculateTextTransitionProgress(0, 0, 10, 'slide-up', 'none').offsetY).toBe(20);
    expect(calculateTextTransitionProgress(10, 0, 10, 'none', 'slide-up').offsetY).toBe(-20);
    expect(calculateTextTransitionProgress(0, 0, 10, 'scale', 'none').scale).toBe(0.8);
  });

  test('blank or disabled segments make no lane; the panel duration travels with the lane', () => {
    const base = { startTime: 0, endTime: 1, enabled: true, transition: { in: 'fade', out: 'none', duration: 0.6 } };
    const lanes = textLanesFromTextSegments([
      { ...base, id: 'a', content: '   ' },
      { ...base, id: 'b', content: 'x', enabled: false },
      { ...base, id: 'c', content: 'Hi', position: 'top-left', style: { fontFamily: { family: 'Outfit' } as never } },
    ]);
    expect(lanes.map((l) => [l.id, l.transitionDuration, l.style.fontFamily])).toEqual([['c', 0.6, 'Outfit']]);
  });
});

describe('webcam layout', () => {
  const seg = (webcam: JsonObject): VideoSegment => ({ id: 's', startTime: 0, endTime: 5, webcam } as unknown as VideoSegment);

  test('segments: hidden and disabled drop out; sizes in percent; shadow forms', () => {
    const out = webcamSegmentsFromVideoSegments([
      seg({ enabled: true, layout: 'hidden' }),
      seg({ enabled: false, layout: 'pip-top-left' }),
      seg({ enabled: true, layout: 'pip-top-right', size: 30, style: { shadow: false } }),
      seg({ enabled: true, layout: 'split-right', splitRatio: 0.4, style: { shadow: { blur: 5 } } }),
    ]);
    expect(out).toHaveLength(2);
    expect(out[0]!.pipConfig).toMatchObject({ position: { x: 65, y: 5 }, size: 30, shape: 'squircle', cornerRadius: 50 });
    expect(out[0]!.style.shadow.enabled).toBe(false);
    expect(out[1]!.splitConfig).toEqual({ webcamSide: 'right', ratio: 40 });
    expect(out[1]!.style.shadow).toMatchObject({ enabled: true, blur: 5, offsetY: 10, color: 'rgba(0, 0, 0, 0.5)' });
  });

  test('size 0.25 on 1920 x 1080: a 270 square 20 from the bottom-right; split and full boxes', () => {
    const [s] = webcamSegmentsFromVideoSegments([seg({ enabled: true, layout: 'pip-bottom-right', size: 0.25 })]);
    expect(webcamRect(s, 0, 0, 1920, 1080)).toEqual({ x: 1630, y: 790, width: 270, height: 270 });
    expect(webcamRect({ ...s!, layout: 'split-left', splitConfig: { webcamSide: 'left', ratio: 0 } }, 0, 0, 1000, 500)).toEqual({ x: 0, y: 0, width: 300, height: 500 });
    expect(webcamRect({ ...s!, layout: 'full' }, 0, 0, 1000, 500)).toEqual({ x: 0, y: 0, width: 1000, height: 500 });
    expect(webcamRect({ ...s!, layout: 'nonsense' }, 0, 0, 1000, 500)).toBeNull();
    expect(webcamStateFromRect({ x: 0, y: 0, width: 100, height: 100 }, { ...s!, pipConfig: { ...s!.pipConfig!, shape: 'circle' } })!.borderRadius).toBe(50);
  });

  test('zoomed fully in, a bottom-right picture is 80 % and keeps its corner; outside the ramp no boost', () => {
    const regions = [{ start_time: 2, end_time: 4, target_x: 0, target_y: 0, zoom_level: 2, ease_in: 1, ease_out: 1 }];
    expect(webcamZoomBoost(2, 3, regions)).toBe(1);
    expect(webcamZoomBoost(1.5, 1.5, regions)).toBe(0.5);
    expect(webcamZoomBoost(2, 6, regions)).toBe(0);
    expect(shrinkPipForZoom({ x: 100, y: 100, width: 100, height: 100 }, 1, 'pip-bottom-right')).toEqual({ x: 120, y: 120, width: 80, height: 80 });
    expect(shrinkPipForZoom({ x: 100, y: 100, width: 100, height: 100 }, 1, 'pip-top-left')).toEqual({ x: 100, y: 100, width: 80, height: 80 });
  });

  test('transitions run on the injected clock; a zero duration is immediate', () => {
    let now = 0;
    const m = new WebcamTransitionManager(() => now);
    const a = { x: 0, y: 0, width: 100, height: 100, opacity: 0, borderRadius: 0, scale: 0.8, rotation: 0 };
    const b = { ...a, x: 100, opacity: 1, scale: 1 };
    m.setStateImmediate(a);
    m.startTransition(b, { type: 'scale', duration: 0.25, easing: 'linear' });
    now = 125;
    expect(m.tick()).toBe(true);
    expect(m.getCurrentState()).toMatchObject({ x: 50, opacity: 0.5, scale: 0.9 });
    now = 250;
    expect(m.tick()).toBe(false);
    expect(m.getCurrentState()).toMatchObject({ x: 100, opacity: 1 });
    m.startTransition(a, { duration: 0 });
    expect(m.isTransitioning()).toBe(false);
    expect(m.getCurrentState().x).toBe(0);
  });

  test('the squircle has 101 points, closed, touching the box sides', () => {
    const pts = squirclePoints(0, 0, 200, 100);
    expect(pts).toHaveLength(101);
    expect(pts[0]!.x).toBeCloseTo(200);
    expect(pts[100]!.x).toBeCloseTo(pts[0]!.x);
    expect(pts[25]!.y).toBeCloseTo(100);
  });
});

describe('wallpaper catalogue', () => {
  test('four groups in order, 32 wallpapers with three sizes, unknown ids answer nothing', () => {
    expect(WALLPAPER_GROUPS.map((g) => [g.id, g.wallpapers.length, g.nameKey])).toEqual([
      ['macos', 20, 'editor.background.categories.macos'],
      ['glassmorphism', 2, 'editor.background.categories.glassmorphism'],
      ['sunset', 4, 'editor.background.categories.sunset'],
      ['windows', 6, 'editor.background.categories.windows'],
    ]);
    expect(findWallpaper('macos-003')!.original).toMatch(/\.png$/);
    expect(findWallpaper('macos-002')!.original).toMatch(/\.jpg$/);
    expect(findWallpaper('windows-005')!.original).toMatch(/\.png$/);
    for (const id of ['macos-021', 'windows-007', '', undefined]) expect(findWallpaper(id)).toBeUndefined();
    expect(findWallpaper(pickDefaultWallpaper(() => 0.999))!.id).toBe('macos-020');
  });
});
