import { describe, expect, it } from 'vitest';
import { newProjectDefaults } from '../editor/state/project';
import type { ZoomSegment } from '../editor/timeline/types';
import { previewZoomEases, toZoomRegionInputs, zoomStateAtTime } from '../editor/zoom/zoomCurve';
import { buildExportConfig } from './exportConfig';
import { exportZoomState } from './sceneComposer';

const zoom = (over: Partial<ZoomSegment> = {}): ZoomSegment => ({
  id: 'z', startTime: 2, endTime: 5, level: 1.5, targetX: 0.25, targetY: 0.75, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ', ...over,
} as ZoomSegment);

function configWith(zooms: ZoomSegment[]) {
  const project = { ...newProjectDefaults(), zoomSegments: zooms };
  return buildExportConfig(project, {
    videoPath: '/r/cap/recording.mp4', videoWidth: 1920, videoHeight: 1080, outputWidth: 1920, outputHeight: 1080, fps: 60,
    cursorData: [], recordingDir: '/r/cap', webcamPath: null,
  });
}

// The preview's camera at t, as the editor's preview computes it.
function previewCamera(zooms: ZoomSegment[], t: number) {
  const e = previewZoomEases(zooms, t);
  return zoomStateAtTime(toZoomRegionInputs(zooms, 1920, 1080), t, e.easeIn, e.easeOut, 1920, 1080, e.easing).state;
}

describe('the exported frame\'s camera', () => {
  // The ramps lie outside the zoom: at its start it is fully on, 0.3 s before
  // it half-way in by its easing, and it is gone 0.6 s after its end.
  it.each([
    ['before the ramp', 1.3, 1],
    ['in the ramp', 1.7, 1 + 0.5 * Math.sqrt(1 - 0.5 ** 2)],
    ['at the zoom\'s start', 2, 1.5],
    ['on the zoom\'s first frames', 2 + 2 / 60, 1.5],
    ['at its end, the ramp out begins', 5, 1.5],
    ['after the ramp out', 5.6, 1],
  ])('%s', (_name, t, scale) => {
    const zooms = [zoom()];
    const exported = exportZoomState(configWith(zooms), t);
    expect(exported.scale).toBeCloseTo(scale, 9);
    expect(exported).toEqual(previewCamera(zooms, t));
  });

  it('matches the preview through two zooms passing into each other and a linear one', () => {
    const zooms = [zoom(), zoom({ id: 'b', startTime: 6, endTime: 8, level: 2, targetX: 0.8, targetY: 0.1, easing: 'linear', easeIn: 1.5, easeOut: 0.4 })];
    const config = configWith(zooms);
    for (let t = 0; t < 9; t += 1 / 60) expect(exportZoomState(config, t)).toEqual(previewCamera(zooms, t));
  });
});
