// The preview's inputs for one frame: the project's values and the media of
// the moment mapped onto the renderer's parameters. Kept apart from the view so
// the mapping can be checked without a canvas.
//
//   fitCanvas, PreviewInputs, previewRenderParams
import type { CursorSnapshot } from '../cursor/types';
import type { ProcessedCursorData } from '../cursor/smoothing';
import { backgroundSpecFor, documentStyle } from '../renderer/documentStyle';
import { cropRegionToPixels } from '../renderer/layout';
import { textLanesFromTextSegments } from '../renderer/textOverlays';
import type { RenderParams } from '../renderer/V2PreviewRenderer';
import { webcamSegmentsFromVideoSegments, webcamZoomBoost } from '../renderer/webcam/webcamLayout';
import type { EditorProject } from '../state/project';
import { sourceTimeAt } from '../timeline/timeMapping';
import type { VideoSegment } from '../timeline/types';
import type { TimedTransform } from '../renderer/motionBlur';
import type { ZoomRegionInput, ZoomState } from '../zoom/zoomCurve';

// The largest box of the given aspect inside the container, in whole pixels.
export function fitCanvas(containerWidth: number, containerHeight: number, aspect: number): { width: number; height: number } {
  if (!(containerWidth > 0) || !(containerHeight > 0) || !(aspect > 0)) return { width: 0, height: 0 };
  let width = containerWidth;
  let height = width / aspect;
  if (height > containerHeight) {
    height = containerHeight;
    width = height * aspect;
  }
  return { width: Math.floor(width), height: Math.floor(height) };
}

export interface PreviewInputs {
  project: EditorProject;
  t: number;
  canvasWidth: number;
  canvasHeight: number;
  videoWidth: number;
  videoHeight: number;
  zoomState: ZoomState;
  zoomRegions: readonly ZoomRegionInput[];
  cursorData: readonly CursorSnapshot[];
  processedCursor: ProcessedCursorData | null;
  hasWebcam: boolean;
  webcamVideo: CanvasImageSource | null;
  images: { wallpaperImage?: HTMLImageElement | null; customImage?: HTMLImageElement | null };
  prevTransform: TimedTransform | null;
  dpr: number;
  renderScale: number;
}

export function segmentUnder(segments: readonly VideoSegment[], t: number): VideoSegment | null {
  return segments.find((s) => s.startTime <= t && t < s.endTime) ?? null;
}

export function previewRenderParams(i: PreviewInputs): { params: RenderParams; segment: VideoSegment | null } {
  const p = i.project;
  const segment = segmentUnder(p.mainVideoSegments, i.t);
  const style = documentStyle(p);
  const mode = p.cursorMode;
  const cursorTypeMappings =
    mode === 'custom' ? p.cursorTypeMappings : mode === 'dynamic' ? { arrow: p.dynamicBasePresetId } : undefined;
  const params: RenderParams = {
    canvasWidth: i.canvasWidth,
    canvasHeight: i.canvasHeight,
    dpr: i.dpr,
    renderScale: i.renderScale,
    videoWidth: i.videoWidth,
    videoHeight: i.videoHeight,
    padding: p.padding,
    borderRadius: p.borderRadius,
    background: backgroundSpecFor({ ...style, backgroundBlur: p.backgroundBlur > 0 ? p.backgroundBlur : 0 }, i.images),
    zoomState: i.zoomState,
    zoomRegions: [],
    zoomEaseIn: 0,
    zoomEaseOut: 0,
    currentTime: i.t,
    motionBlur: p.motionBlur,
    prevTransform: i.prevTransform,
    showCursor: p.showCursor && segment !== null,
    cursorSize: p.cursorSize,
    cursorData: i.cursorData,
    cursorBounds: { minX: 0, maxX: i.videoWidth, minY: 0, maxY: i.videoHeight },
    cursorMode: mode,
    cursorPresetId: mode === 'fixed' ? p.cursorPresetId : 'system',
    dynamicBasePresetId: p.dynamicBasePresetId,
    cursorTypeMappings,
    clickAnimationType: p.clickAnimationType,
    processedCursorData: i.processedCursor,
    cursorSourceTime: segment ? sourceTimeAt(segment, i.t) : undefined,
    textLanes: textLanesFromTextSegments(p.textSegments),
    webcamVideo: i.hasWebcam ? i.webcamVideo : null,
    webcamSegments: i.hasWebcam ? webcamSegmentsFromVideoSegments(p.mainVideoSegments) : [],
    webcamZoomBoostFactor: webcamZoomBoost(i.zoomState.scale, i.t, i.zoomRegions),
    cropRegion: cropRegionToPixels(p.cropRegion, i.videoWidth, i.videoHeight),
  };
  return { params, segment };
}
