// The strip's zoom: the opening level, the wheel (which keeps the time under the
// pointer in place), the zoom bar, and the scroll ratio the bar shows. While a
// zoom runs the lanes draw without waveforms (the `timelineZooming` cell).
import { useAtom, useAtomValue, useSetAtom } from 'jotai';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { timelineZoomLevel, timelineZooming } from '../state/cells';
import { initialZoomLevel } from './timelineScale';
import { anchoredScrollLeft, scrollRatio, WHEEL_MIN_DELTA, wheelZoomLevel } from './timelineScroll';

const ZOOMING_MS = 150;

export function useTimelineZoom(args: { scrollRef: RefObject<HTMLDivElement | null>; duration: number; wheelBlocked: () => boolean }) {
  const { scrollRef, duration, wheelBlocked } = args;
  const [zoom, setZoom] = useAtom(timelineZoomLevel);
  const setZooming = useSetAtom(timelineZooming);
  const zooming = useAtomValue(timelineZooming);
  const [ratio, setRatio] = useState(0);
  const initialZoomDone = useRef(false);
  const zoomTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const zoomNow = useRef(zoom);
  zoomNow.current = zoom;
  const blocked = useRef(wheelBlocked);
  blocked.current = wheelBlocked;

  useEffect(() => {
    if (initialZoomDone.current || !(duration > 0)) return;
    initialZoomDone.current = true;
    setZoom(initialZoomLevel(duration));
  }, [duration, setZoom]);

  const markZooming = useCallback(() => {
    setZooming(true);
    clearTimeout(zoomTimer.current);
    zoomTimer.current = setTimeout(() => setZooming(false), ZOOMING_MS);
  }, [setZooming]);

  useEffect(() => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    const onWheel = (e: WheelEvent) => {
      if (blocked.current() || Math.abs(e.deltaY) < WHEEL_MIN_DELTA) return;
      e.preventDefault();
      const old = zoomNow.current;
      const next = wheelZoomLevel(old, e.deltaY);
      if (next === old) return;
      const mouseX = e.clientX - scroller.getBoundingClientRect().left;
      const { scrollLeft, scrollWidth } = scroller;
      markZooming();
      setZoom(next);
      requestAnimationFrame(() => {
        scroller.scrollLeft = anchoredScrollLeft(scrollLeft, mouseX, scrollWidth, scroller.clientWidth, next);
        setRatio(scrollRatio(scroller.scrollLeft, scroller.scrollWidth, scroller.clientWidth));
      });
    };
    scroller.addEventListener('wheel', onWheel, { passive: false });
    return () => scroller.removeEventListener('wheel', onWheel);
  }, [scrollRef, markZooming, setZoom]);

  const applyZoomBar = useCallback((level: number, r: number) => {
    markZooming();
    setZoom(level);
    setRatio(r);
    requestAnimationFrame(() => {
      const s = scrollRef.current;
      if (s) s.scrollLeft = r * (s.scrollWidth - s.clientWidth);
    });
  }, [scrollRef, markZooming, setZoom]);

  const onScroll = () => {
    const s = scrollRef.current;
    if (s) setRatio(scrollRatio(s.scrollLeft, s.scrollWidth, s.clientWidth));
  };

  return { zoom, zooming, ratio, applyZoomBar, onScroll };
}
