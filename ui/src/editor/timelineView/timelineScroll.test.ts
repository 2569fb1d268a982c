import { describe, expect, it } from 'vitest';
import {
  anchoredScrollLeft, followPlayhead, lineOffset, scrollRatio, thumbDragRatio, timeAtFraction, trackPressRatio, wheelZoomLevel,
} from './timelineScroll';
import { MAX_ZOOM, MIN_ZOOM, zoomBarThumb } from './timelineScale';

describe('the strip in pixels', () => {
  it.each([[50, 0], [100, 0], [350, 5], [600, 10], [900, 10]])('a pointer at x=%d over a lane at 100..600 of a 10 s timeline is at %d s', (x, t) => {
    expect(timeAtFraction(x, 100, 500, 10)).toBe(t);
  });

  it('reads no time off an empty timeline, and draws no line at NaN', () => {
    expect(timeAtFraction(300, 100, 500, 0)).toBe(0);
    expect(lineOffset(0, 0, 500)).toBe(0);
    expect(lineOffset(3.33, 10, 500)).toBe(167);
  });

  it('turns the page only when the playhead nears an edge of the view', () => {
    expect(followPlayhead(500, 0, 1000)).toBeNull();
    expect(followPlayhead(990, 0, 1000)).toBe(960);
    expect(followPlayhead(1090, 100, 1000)).toBe(1060);
    expect(followPlayhead(1010, 100, 1000)).toBeNull();
    expect(followPlayhead(110, 100, 1000)).toBe(0);
    expect(followPlayhead(2000, 2100, 1000)).toBe(1030);
  });

  it('gives the scroll ratio, 0 when nothing scrolls', () => {
    expect(scrollRatio(250, 1500, 1000)).toBe(0.5);
    expect(scrollRatio(0, 1000, 1000)).toBe(0);
  });
});

describe('zooming', () => {
  it('zooms in on a wheel turn up and out on one down, within the levels', () => {
    expect(wheelZoomLevel(2, -100)).toBeCloseTo(2.4);
    expect(wheelZoomLevel(2, 100)).toBeCloseTo(1.6);
    expect(wheelZoomLevel(1, 100)).toBe(MIN_ZOOM);
    expect(wheelZoomLevel(MAX_ZOOM, -100)).toBe(MAX_ZOOM);
  });

  // The content is clientWidth × level wide, so the time under the pointer is
  // (scrollLeft + x) / (clientWidth × level) before and after.
  it.each([[0, 300, 1, 2], [500, 100, 2, 3], [1200, 900, 4, 3]])(
    'keeps the time under the pointer in place (scroll %d, pointer %d, level %d -> %d)',
    (scrollLeft, x, level, next) => {
      const clientWidth = 1000;
      const after = anchoredScrollLeft(scrollLeft, x, clientWidth * level, clientWidth, next);
      expect((after + x) / (clientWidth * next)).toBeCloseTo((scrollLeft + x) / (clientWidth * level));
    },
  );

  it('never scrolls before the start', () => {
    expect(anchoredScrollLeft(0, 100, 2000, 1000, 1)).toBe(0);
  });

  it('moves the zoom bar by its thumb and by a press on its track', () => {
    const thumb = zoomBarThumb(4, 0).width;
    expect(thumbDragRatio(0, 375, 500, thumb)).toBe(1);
    expect(thumbDragRatio(0.5, -125, 500, thumb)).toBeCloseTo(1 / 6);
    expect(thumbDragRatio(0.5, 100, 500, zoomBarThumb(1, 0).width)).toBeNull();
    expect(trackPressRatio(50, thumb)).toBe(0.5);
    expect(trackPressRatio(5, thumb)).toBe(0);
    expect(trackPressRatio(50, 100)).toBe(0);
  });
});
