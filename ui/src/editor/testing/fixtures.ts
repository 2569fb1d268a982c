// Small builders for the editor's tests: segments from their times alone.
import { defaultSegmentAudio, defaultSegmentWebcam, type TimelineTextSegment, type VideoSegment, type ZoomSegment } from '../timeline/types';

let counter = 0;

export function video(startTime: number, endTime: number, sourceStart = startTime, sourceEnd?: number, speed = 1): VideoSegment {
  return {
    id: `v${++counter}`,
    startTime,
    endTime,
    sourceStart,
    sourceEnd: sourceEnd ?? sourceStart + (endTime - startTime) * speed,
    speed,
    webcam: defaultSegmentWebcam(),
    audio: defaultSegmentAudio(),
  };
}

export function text(startTime: number, endTime: number, content = 'hello'): TimelineTextSegment {
  return { id: `t${++counter}`, startTime, endTime, enabled: true, content };
}

export function zoom(startTime: number, endTime: number, fields: Partial<ZoomSegment> = {}): ZoomSegment {
  return { id: `z${++counter}`, startTime, endTime, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ', ...fields };
}

export const times = (list: readonly { startTime: number; endTime: number }[]) =>
  list.map((s) => [+s.startTime.toFixed(6), +s.endTime.toFixed(6)]);
