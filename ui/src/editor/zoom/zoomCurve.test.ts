import { describe, expect, it } from 'vitest';
import { zoom } from '../testing/fixtures';
import { ZoomStateTracker, exportZoomEases, previewZoomEases, toZoomRegionInputs, zoomStateAtTime } from './zoomCurve';

const W = 1920;
const H = 1080;
const region = (start: number, end: number, extra: Partial<Parameters<typeof zoom>[2]> = {}) =>
  toZoomRegionInputs([zoom(start, end, { level: 2, targetX: 0.25, targetY: 0.25, easeIn: 0.6, easeOut: 0.6, easing: 'linear', ...extra })], W, H)[0]!;

const at = (regions: ReturnType<typeof region>[], t: number) => zoomStateAtTime(regions, t, 1, 1, W, H);

describe('zoom curve', () => {
  it('is 1x at the centre without regions', () => {
    expect(at([], 3)).toEqual({ state: { scale: 1, targetX: 960, targetY: 540 }, isTransitioning: false, activeRegion: null, transitionProgress: 1 });
  });

  it.each([
    [1.0, 1, false],
    [1.39, 1, false],
    [1.5, 7 / 6, true],
    [1.7, 1.5, true],
    [2.0, 2, false],
    [4.99, 2, false],
    [5.0, 2, true], // the end belongs to no region: the zoom out starts here
    [5.3, 1.5, true],
    [5.61, 1, false],
  ])('one region [2, 5] with 0.6 s ramps: t = %s gives scale %s', (t, scale, transitioning) => {
    const r = at([region(2, 5)], t);
    expect(r.state.scale).toBeCloseTo(scale, 9);
    expect(r.isTransitioning).toBe(transitioning);
    expect(r.activeRegion !== null).toBe(t >= 2 && t < 5);
  });

  it('blends the target together with the scale', () => {
    const r = at([region(2, 5)], 1.7);
    expect(r.state.targetX).toBeCloseTo((960 + 480) / 2, 9);
    expect(r.state.targetY).toBeCloseTo((540 + 270) / 2, 9);
  });

  it('never returns to 1x between regions whose gap is at most twice the larger ramp', () => {
    const regions = [region(0, 2), region(3.1, 5, { level: 3 })];
    for (let t = 2; t < 3.1; t += 0.05) expect(at(regions, t).state.scale).toBeGreaterThanOrEqual(2 - 1e-9);
    const apart = [region(0, 2), region(3.3, 5)];
    expect(at(apart, 2.65).state.scale).toBe(1);
  });

  it('a gap shorter than the next ease-in starts at the end and finishes inside the next region', () => {
    const regions = [region(0, 2), region(2.3, 5, { level: 3 })];
    expect(at(regions, 2).state.scale).toBeCloseTo(2, 9);
    expect(at(regions, 2.3).state.scale).toBeCloseTo(2.5, 9);
    expect(at(regions, 2.3).activeRegion).toBe(regions[1]);
    expect(at(regions, 2.6).state.scale).toBeCloseTo(3, 9);
  });

  it('the tracker keeps the last result', () => {
    const tracker = new ZoomStateTracker(W, H);
    expect(tracker.getRenderState()).toEqual({ scale: 1, targetX: 960, targetY: 540 });
    tracker.updateForTime(3, [region(2, 5)]);
    expect(tracker.getRenderState().scale).toBe(2);
    expect(tracker.activeRegion).not.toBeNull();
  });

  it('the callers fall back to their own eases', () => {
    const a = zoom(1, 2, { easeIn: 0.1, easeOut: 0.2, easing: 'spring' });
    const b = zoom(4, 5, { easeIn: 0.3, easeOut: 0.4, easing: 'ease' });
    expect(previewZoomEases([a, b], 3)).toEqual({ easeIn: 0.3, easeOut: 0.2, easing: 'spring' });
    expect(previewZoomEases([], 3)).toEqual({ easeIn: 1, easeOut: 1, easing: 'cinematic-in-out' });
    expect(exportZoomEases([])).toEqual({ easeIn: 0.3, easeOut: 0.3, easing: 'ease-in-out' });
    expect(exportZoomEases([b, a])).toEqual({ easeIn: 0.3, easeOut: 0.4, easing: 'ease' });
  });
});
