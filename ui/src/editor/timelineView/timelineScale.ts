// The timeline's scales and labels: the opening zoom level, ruler spacing for
// the span in view, the time texts, and how many waveform points an item gets.
//
//   MIN_ZOOM, MAX_ZOOM, initialZoomLevel, clampZoom, rulerSpacing, rulerTicks
//   formatRulerTime, formatTimecode, formatSourceTime, waveformPointBudget, zoomBarThumb
export const MIN_ZOOM = 1;
export const MAX_ZOOM = 20;

export const clampZoom = (level: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, level));

// About ten seconds fill the view.
export function initialZoomLevel(duration: number): number {
  return duration <= 10 ? 1 : clampZoom(duration / 10);
}

export function rulerSpacing(visibleSeconds: number): { major: number; minor: number } {
  if (visibleSeconds < 5) return { major: 1, minor: 0.25 };
  if (visibleSeconds < 10) return { major: 2, minor: 0.5 };
  if (visibleSeconds < 30) return { major: 5, minor: 1 };
  if (visibleSeconds < 60) return { major: 10, minor: 2 };
  return { major: 30, minor: 5 };
}

export function rulerTicks(duration: number, level: number): { time: number; major: boolean }[] {
  if (!(duration > 0)) return [];
  const { major, minor } = rulerSpacing(duration / level);
  const ticks: { time: number; major: boolean }[] = [];
  for (let i = 0; i * minor <= duration + 1e-9; i++) {
    const time = Math.round(i * minor * 1000) / 1000;
    ticks.push({ time, major: time % major < 0.001 });
  }
  return ticks;
}

export function formatRulerTime(seconds: number, fine: boolean): string {
  const m = Math.floor(seconds / 60);
  const s = seconds - m * 60;
  if (fine && Math.abs(s - Math.round(s)) > 1e-6) return `${m}:${s.toFixed(1).padStart(4, '0')}`;
  return `${m}:${String(Math.floor(s + 1e-6)).padStart(2, '0')}`;
}

// The toolbar's clock: 0:05.25.
export function formatTimecode(seconds: number): string {
  const t = Math.max(0, Number.isFinite(seconds) ? seconds : 0);
  const m = Math.floor(t / 60);
  return `${m}:${(t - m * 60).toFixed(2).padStart(5, '0')}`;
}

export function formatSourceTime(seconds: number): string {
  const t = Math.max(0, seconds);
  const m = Math.floor(t / 60);
  return `${m}:${String(Math.floor(t - m * 60)).padStart(2, '0')}`;
}

export function waveformPointBudget(level: number): number {
  if (level <= 2) return 80;
  if (level <= 5) return 150;
  return 300;
}

// The zoom bar's thumb, in percent of its track.
export function zoomBarThumb(level: number, ratio: number): { width: number; left: number } {
  const width = Math.max(5, 100 / level);
  return { width, left: ratio * (100 - width) };
}
