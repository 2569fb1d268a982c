import { describe, expect, it } from 'vitest';
import { createVideoSegment } from '../timeline/segments';
import { mergeWebcam, panelWebcam, shadowIntensityOf, webcamShadowFromIntensity } from './webcamSettings';

describe('webcam shadow intensity', () => {
  it.each([
    [0, { enabled: false, blur: 0, offsetX: 0, offsetY: 0, opacity: 0 }],
    [0.5, { enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.5 }],
    [0.05, { enabled: true, blur: 2, offsetX: 0, offsetY: 1, opacity: 0.05 }],
    [1, { enabled: true, blur: 40, offsetX: 0, offsetY: 20, opacity: 1 }],
  ])('%d gives %j', (i, want) => {
    expect(webcamShadowFromIntensity(i)).toEqual(want);
  });

  it.each([
    [true, 0.5],
    [false, 0],
    [undefined, 0.5],
    [{ enabled: false, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.7 }, 0],
    [{ enabled: true, blur: 20, offsetX: 0, offsetY: 10, opacity: 0.7 }, 0.7],
  ])('a stored %j shows %d', (stored, want) => {
    expect(shadowIntensityOf(stored)).toBe(want);
  });
});

describe('webcam record edits', () => {
  it('merges into the selected segments only, upgrading an old plain shadow', () => {
    const a = createVideoSegment(0, 2, 0);
    const b = createVideoSegment(2, 4, 2);
    (a.webcam.style as { shadow: unknown }).shadow = true;
    const out = mergeWebcam([a, b], [a.id], { shadow: webcamShadowFromIntensity(0.25), webcam: { layout: 'split-left' } });
    expect(out[0]!.webcam.style.shadow).toEqual({ enabled: true, blur: 10, offsetX: 0, offsetY: 5, opacity: 0.25 });
    expect(out[0]!.webcam.layout).toBe('split-left');
    expect(out[0]!.webcam.style.borderColor).toBe(a.webcam.style.borderColor);
    expect(out[1]).toBe(b);
  });

  it('shows defaults for a segment without a record and reads an absent split ratio as 0.3', () => {
    const { webcam: _webcam, ...s } = createVideoSegment(0, 2, 0);
    expect(panelWebcam(s as never)).toMatchObject({ layout: 'pip-bottom-right', size: 0.25, splitRatio: 0.3, autoResizeWithZoom: true });
    const t = createVideoSegment(0, 2, 0);
    const partial = { ...t, webcam: { ...t.webcam, splitRatio: undefined, autoResizeWithZoom: undefined } } as never;
    expect(panelWebcam(partial)).toMatchObject({ splitRatio: 0.3, autoResizeWithZoom: true });
  });
});
