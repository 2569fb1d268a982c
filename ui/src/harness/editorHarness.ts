// The test-only page that lays the editor's logic open to a browser: every
// module under one object, window.__vantelorHarness.editor, so that the
// drawing and the click-sound timing can be checked in a real web view. The
// core serves this page only to test runs.
import { createStore } from 'jotai';
import * as platform from '../editor/platform';
import * as timeMapping from '../editor/timeline/timeMapping';
import * as segments from '../editor/timeline/segments';
import * as overlays from '../editor/timeline/overlays';
import * as edits from '../editor/timeline/edits';
import * as zoomSegments from '../editor/timeline/zoomSegments';
import * as timelineTypes from '../editor/timeline/types';
import * as easing from '../editor/zoom/easing';
import * as zoomCurve from '../editor/zoom/zoomCurve';
import * as smoothing from '../editor/cursor/smoothing';
import * as shapes from '../editor/cursor/shapes';
import * as clickEffects from '../editor/cursor/clickEffects';
import * as drawCursor from '../editor/cursor/drawCursor';
import * as trail from '../editor/cursor/trail';
import * as keystrokes from '../editor/keystrokes/keystrokes';
import * as scaleSize from '../editor/keystrokes/scaleSize';
import * as keystrokeOverlays from '../editor/keystrokes/keystrokeOverlays';
import * as clickSounds from '../editor/clickSound/clickSounds';
import * as clickSoundPlayer from '../editor/clickSound/clickSoundPlayer';
import * as cells from '../editor/state/cells';
import * as history from '../editor/state/history';
import * as project from '../editor/state/project';
import * as trackOffsets from '../editor/state/trackOffsets';
import * as selection from '../editor/state/selection';
import * as gestureBatching from '../editor/state/gestureBatching';
import * as historyKeys from '../editor/state/historyKeys';
import * as rendererLayout from '../editor/renderer/layout';
import * as rendererBackground from '../editor/renderer/background';
import * as rendererMotionBlur from '../editor/renderer/motionBlur';
import * as rendererSmear from '../editor/renderer/radialSmear';
import * as previewSmear from '../editor/preview/smearBands';
import * as rendererText from '../editor/renderer/textOverlays';
import * as rendererWallpapers from '../editor/renderer/wallpapers';
import * as rendererDocument from '../editor/renderer/documentStyle';
import * as webcamLayout from '../editor/renderer/webcam/webcamLayout';
import * as webcamTransitions from '../editor/renderer/webcam/webcamTransitions';
import * as webcamOverlay from '../editor/renderer/webcam/webcamOverlay';
import * as previewRenderer from '../editor/renderer/V2PreviewRenderer';
import * as decodedPicture from '../editor/renderer/decodedPicture';
import * as styledThumbnail from '../editor/renderer/styledThumbnail';
import * as rendererScene from './rendererScene';
import * as playbackController from '../editor/playback/playbackController';
import * as playbackAudio from '../editor/playback/audio';
import { convertFileSrc } from '../shell/assets';
import { invoke } from '../shell/ipc';
import * as editorDocument from '../editor/document/editorDocument';
import * as loadDocument from '../editor/document/loadDocument';

const editor = {
  ...platform,
  ...playbackController,
  ...playbackAudio,
  ...editorDocument,
  ...loadDocument,
  ...timelineTypes,
  ...timeMapping,
  ...segments,
  ...overlays,
  ...edits,
  ...zoomSegments,
  ...easing,
  ...zoomCurve,
  ...smoothing,
  ...shapes,
  ...clickEffects,
  ...drawCursor,
  ...trail,
  ...keystrokes,
  ...scaleSize,
  ...keystrokeOverlays,
  ...clickSounds,
  ...clickSoundPlayer,
  ...history,
  ...project,
  ...trackOffsets,
  ...selection,
  ...gestureBatching,
  ...historyKeys,
  cells,
  createStore,
  convertFileSrc,
  invoke,
};

const renderer = {
  ...rendererLayout,
  ...rendererBackground,
  ...rendererMotionBlur,
  ...rendererSmear,
  ...previewSmear,
  ...rendererText,
  ...rendererWallpapers,
  ...rendererDocument,
  ...webcamLayout,
  ...webcamTransitions,
  ...webcamOverlay,
  ...previewRenderer,
  ...decodedPicture,
  ...styledThumbnail,
  ...rendererScene,
};

declare global {
  interface Window {
    __vantelorHarness?: { editor: typeof editor; renderer: typeof renderer };
  }
}

window.__vantelorHarness = { ...window.__vantelorHarness, editor, renderer };
document.body.dataset.harness = 'ready';
