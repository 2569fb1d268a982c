// The editor's per-frame logic against the 16.7 ms frame budget of 60 fps.
// Run by hand: bench/editor_logic_bench.sh
import { bench, describe } from 'vitest';
import { processCursorData, smoothedCursorAt } from '../ui/src/editor/cursor/smoothing';
import type { CursorSnapshot } from '../ui/src/editor/cursor/types';
import { changeSpeed, deleteSelection } from '../ui/src/editor/timeline/edits';
import { defaultSegmentAudio, defaultSegmentWebcam, type VideoSegment } from '../ui/src/editor/timeline/types';
import { toZoomRegionInputs, zoomStateAtTime } from '../ui/src/editor/zoom/zoomCurve';

console.debug = () => {};

// One hour at 60 Hz: moves and rests, a click now and then.
const HOUR = 3600 * 60;
const samples: CursorSnapshot[] = Array.from({ length: HOUR }, (_, k) => {
  const t = k / 60;
  const phase = t % 6;
  const moving = phase < 3;
  return {
    timestamp: t,
    x: moving ? 960 + 700 * Math.sin(t * 0.9) : 960 + 700 * Math.sin((t - phase + 3) * 0.9) + (k % 3),
    y: moving ? 540 + 400 * Math.cos(t * 0.7) : 540 + 400 * Math.cos((t - phase + 3) * 0.7),
    button_pressed: phase > 4 && phase < 4.1,
    cursor_type: 'arrow',
  };
});
const processed = processCursorData(samples, 'high');

const segment = (k: number): VideoSegment => ({
  id: `s${k}`,
  startTime: k * 3,
  endTime: k * 3 + 3,
  sourceStart: k * 3,
  sourceEnd: k * 3 + 3,
  speed: 1,
  webcam: defaultSegmentWebcam(),
  audio: defaultSegmentAudio(),
});
const lists = {
  mainVideoSegments: Array.from({ length: 1000 }, (_, k) => segment(k)),
  textSegments: Array.from({ length: 1000 }, (_, k) => ({ id: `t${k}`, startTime: k * 3 + 1, endTime: k * 3 + 2, enabled: true, content: 'x' })),
  zoomSegments: Array.from({ length: 1000 }, (_, k) => ({
    id: `z${k}`, startTime: k * 3 + 0.5, endTime: k * 3 + 2.5, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ',
  })),
};
const regions = toZoomRegionInputs(lists.zoomSegments, 1920, 1080);
const chosen = Array.from({ length: 50 }, (_, k) => `s${k * 20}`);

describe('cursor', () => {
  bench('processCursorData, 1 h at 60 Hz, "high"', () => {
    processCursorData(samples, 'high');
  }, { iterations: 3, time: 0 });
  let t = 0;
  let hint = 0;
  bench('smoothedCursorAt, one call, walking forward with the hint', () => {
    t = (t + 1 / 60) % 3600;
    hint = smoothedCursorAt(processed, t, hint)?.lastIndex ?? 0;
  });
  bench('smoothedCursorAt, one call, random times without a hint', () => {
    smoothedCursorAt(processed, Math.random() * 3600);
  });
});

describe('zoom', () => {
  bench('zoomStateAtTime, one call, 1000 regions', () => {
    zoomStateAtTime(regions, Math.random() * 3000, 1, 1, 1920, 1080);
  });
});

describe('timeline of 1000 segments', () => {
  bench('ripple delete of 50 segments with both overlay lanes', () => {
    deleteSelection(lists, { video: chosen, text: [], zoom: [] });
  });
  bench('speed change of 50 segments with both overlay lanes', () => {
    changeSpeed(lists, chosen, 2);
  });
});
