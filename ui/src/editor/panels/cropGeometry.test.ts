import { describe, expect, it } from 'vitest';
import { CROP_HANDLES, FULL_FRAME, captureFrameRatio, cropForRatio, cropRatioValue, dragCropHandle, fractionRatio, moveCropBody, type CropRect } from './cropGeometry';

const A = 16 / 9;
const closeTo = (got: CropRect, want: CropRect) => {
  for (const k of ['x', 'y', 'width', 'height'] as const) expect(got[k]).toBeCloseTo(want[k], 6);
};
const inFrame = (r: CropRect) => {
  expect(r.x).toBeGreaterThanOrEqual(-1e-9);
  expect(r.y).toBeGreaterThanOrEqual(-1e-9);
  expect(r.x + r.width).toBeLessThanOrEqual(1 + 1e-9);
  expect(r.y + r.height).toBeLessThanOrEqual(1 + 1e-9);
};

describe('crop ratios', () => {
  it('maps a chosen ratio onto fractions of the frame', () => {
    expect(cropRatioValue('free', A)).toBeNull();
    expect(cropRatioValue('original', A)).toBe(A);
    expect(fractionRatio(cropRatioValue('16:9', A), A)).toBeCloseTo(1);
    expect(fractionRatio(cropRatioValue('1:1', A), A)).toBeCloseTo(0.5625);
  });

  it('takes the frame shape from the still, else the capture, before falling back to 16:9', () => {
    const capture = { width: 64, height: 48 };
    for (const [still, size, want] of [
      [{ width: 320, height: 180 }, capture, A],
      [null, capture, 4 / 3],
      [{ width: 0, height: 0 }, capture, 4 / 3],
      [null, { width: 0, height: 0 }, A],
      [null, null, A],
    ] as const) {
      expect(captureFrameRatio(still, size)).toBeCloseTo(want, 9);
    }
    // 1:1 on a 4:3 capture whose still is not drawn yet: the capture's shape, not 16:9.
    const frame = captureFrameRatio(null, capture);
    closeTo(cropForRatio(FULL_FRAME, fractionRatio(cropRatioValue('1:1', frame), frame)!), { x: 0.125, y: 0, width: 0.75, height: 1 });
  });

  it('re-shapes a full frame to 1:1 about its centre', () => {
    closeTo(cropForRatio(FULL_FRAME, 1 / A), { x: 0.21875, y: 0, width: 0.5625, height: 1 });
  });

  it('keeps the centre and stays inside the frame on a ratio change near an edge', () => {
    const r = cropForRatio({ x: 0.8, y: 0.1, width: 0.2, height: 0.5 }, 2);
    closeTo(r, { x: 0.8, y: 0.3, width: 0.2, height: 0.1 });
    // Too thin by width: the height decides.
    closeTo(cropForRatio({ x: 0, y: 0.5, width: 0.05, height: 0.05 }, 20), { x: 0, y: 0.5, width: 1, height: 0.05 });
  });
});

describe('free handle drags', () => {
  const start: CropRect = { x: 0.2, y: 0.2, width: 0.5, height: 0.5 };
  it.each([
    ['nw', 0.1, 0.1, { x: 0.3, y: 0.3, width: 0.4, height: 0.4 }],
    ['n', 0.3, -0.1, { x: 0.2, y: 0.1, width: 0.5, height: 0.6 }],
    ['ne', 0.1, 0.1, { x: 0.2, y: 0.3, width: 0.6, height: 0.4 }],
    ['e', 0.1, 0.3, { x: 0.2, y: 0.2, width: 0.6, height: 0.5 }],
    ['se', -0.1, 0.1, { x: 0.2, y: 0.2, width: 0.4, height: 0.6 }],
    ['s', 0, 0.1, { x: 0.2, y: 0.2, width: 0.5, height: 0.6 }],
    ['sw', 0.1, -0.1, { x: 0.3, y: 0.2, width: 0.4, height: 0.4 }],
    ['w', -0.1, 0, { x: 0.1, y: 0.2, width: 0.6, height: 0.5 }],
  ] as const)('%s by (%d, %d)', (handle, dx, dy, want) => {
    closeTo(dragCropHandle(start, handle, dx, dy, null), want);
  });

  it('stops at the smallest size with the opposite edge in place', () => {
    closeTo(dragCropHandle(start, 'e', -0.9, 0, null), { x: 0.2, y: 0.2, width: 0.1, height: 0.5 });
    closeTo(dragCropHandle(start, 'w', 0.9, 0, null), { x: 0.6, y: 0.2, width: 0.1, height: 0.5 });
    closeTo(dragCropHandle(start, 'nw', -5, -5, null), { x: 0, y: 0, width: 0.7, height: 0.7 });
  });
});

describe('held-ratio handle drags', () => {
  const Y = 1 / A;
  it('keeps the ratio and the frame for every handle and direction', () => {
    const start = cropForRatio({ x: 0.2, y: 0.2, width: 0.4, height: 0.6 }, Y);
    for (const handle of CROP_HANDLES) {
      for (const [dx, dy] of [[0.5, 0.5], [-0.5, -0.5], [0.05, -0.02], [-2, 2]] as const) {
        const r = dragCropHandle(start, handle, dx, dy, Y);
        expect(r.width / r.height).toBeCloseTo(Y, 6);
        expect(r.width).toBeGreaterThanOrEqual(0.1 - 1e-9);
        expect(r.height).toBeGreaterThanOrEqual(0.1 - 1e-9);
        inFrame(r);
      }
    }
  });

  it('scales down to the room left by the anchored edges', () => {
    const start: CropRect = { x: 0.5, y: 0.25, width: 0.28125, height: 0.5 };
    // Dragging east by far: limited by the room below, the top-left corner stays.
    closeTo(dragCropHandle(start, 'e', 1, 0, Y), { x: 0.5, y: 0.25, width: 0.421875, height: 0.75 });
    const r = dragCropHandle(start, 'se', 1, 1, Y);
    expect(r.x).toBeCloseTo(0.5);
    expect(r.y).toBeCloseTo(0.25);
    expect(r.y + r.height).toBeLessThanOrEqual(1 + 1e-9);
    // A west drag keeps the right edge.
    const w = dragCropHandle(start, 'w', 0.3, 0, Y);
    expect(w.x + w.width).toBeCloseTo(0.78125);
    expect(w.width).toBeCloseTo(0.1);
  });
});

describe('body drag', () => {
  it('moves the rectangle and keeps it inside the frame', () => {
    const start: CropRect = { x: 0.2, y: 0.2, width: 0.5, height: 0.5 };
    closeTo(moveCropBody(start, 0.1, -0.1), { x: 0.3, y: 0.1, width: 0.5, height: 0.5 });
    closeTo(moveCropBody(start, 2, -2), { x: 0.5, y: 0, width: 0.5, height: 0.5 });
  });
});
