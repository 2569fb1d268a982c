// The test-only page of the editor's side panel: the real SidePanel beside a
// preview canvas that the frame renderer draws from the same state cells, with
// the page's store, the document as it would be saved, and the usage events
// laid open on window.__vantelorPanels. The core serves it only to test runs.
import '@radix-ui/themes/styles.css';
import { Theme } from '@radix-ui/themes';
import { Provider, createStore } from 'jotai';
import { useEffect, useRef } from 'react';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { recordedAnalyticsEvents } from '../diagnostics/analytics';
import { SidePanel } from '../editor/panels/SidePanel';
import { setPlatformName, type PlatformName } from '../editor/platform';
import { backgroundSpecFor, documentStyle } from '../editor/renderer/documentStyle';
import { computeCanvasAspectRatio, cropRegionToPixels } from '../editor/renderer/layout';
import { textLanesFromTextSegments } from '../editor/renderer/textOverlays';
import { V2PreviewRenderer } from '../editor/renderer/V2PreviewRenderer';
import { cachedWallpaper, findWallpaper, preloadWallpaper } from '../editor/renderer/wallpapers';
import * as cells from '../editor/state/cells';
import { newProjectDefaults, type EditorProject } from '../editor/state/project';
import { useSliderGestureBatching } from '../editor/state/useSliderGestureBatching';
import type { SegmentSelection } from '../editor/timeline/edits';
import { initInterfaceLanguages } from '../i18n';
import { ToastHost } from '../toast/ToastHost';
import { convertFileSrc } from '../shell/assets';
import type { JsonObject } from '../shell/json';

const languages = initInterfaceLanguages();
const store = createStore();

// The document keys the editor writes, from the state's fields.
export function savedDocument(p: EditorProject): JsonObject {
  const { mainVideoSegments, cursorSmoothingPreset, ...rest } = p;
  return JSON.parse(JSON.stringify({ ...rest, videoSegments: mainVideoSegments, cursorSmoothing: cursorSmoothingPreset }));
}

export interface PanelsFixture {
  project?: Partial<EditorProject>;
  selection?: Partial<SegmentSelection>;
  videoPath?: string;
  recordingId?: string;
  recordingFolder?: string;
  hasWebcam?: boolean | null;
  hasSystemAudio?: boolean | null;
  hasMicrophone?: boolean | null;
  cursorData?: { timestamp: number; x: number; y: number }[];
  activeTab?: string | null;
  platform?: PlatformName;
  isPlaying?: boolean;
}

const frames = { count: 0, last: 0, drawMs: 0 };

async function load(f: PanelsFixture): Promise<void> {
  setPlatformName(f.platform);
  const project = { ...newProjectDefaults(null, 'macos-006'), ...f.project } as EditorProject;
  store.set(cells.projectHistory, 'reset');
  store.set(cells.committedProjectWriter, project);
  store.set(cells.segmentSelection, { video: [], text: [], zoom: [], ...f.selection });
  store.set(cells.hasWebcam, f.hasWebcam ?? null);
  store.set(cells.hasSystemAudio, f.hasSystemAudio ?? null);
  store.set(cells.hasMicrophone, f.hasMicrophone ?? null);
  store.set(cells.recordingId, f.recordingId ?? null);
  store.set(cells.recordingFolder, f.recordingFolder ?? null);
  store.set(cells.editorCursorData, (f.cursorData ?? []) as never);
  store.set(cells.isPlaying, f.isPlaying ?? false);
  store.set(cells.playRequest, false);
  if (f.activeTab !== undefined) store.set(cells.activeSidePanel, f.activeTab);
  if (f.videoPath) {
    const video = document.createElement('video');
    video.muted = true;
    video.crossOrigin = 'anonymous';
    video.preload = 'auto';
    const ready = new Promise<void>((resolve, reject) => {
      video.onloadeddata = () => resolve();
      video.onerror = () => reject(new Error('video failed to load'));
    });
    video.src = convertFileSrc(f.videoPath);
    await ready;
    store.set(cells.sourceDuration, video.duration);
    store.set(cells.mainVideoElement, video);
  } else {
    store.set(cells.mainVideoElement, null);
    store.set(cells.sourceDuration, 0);
  }
}

function Preview() {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const renderer = new V2PreviewRenderer(canvas.current!);
    let queued = false;
    const draw = () => {
      queued = false;
      const started = performance.now();
      const p = store.get(cells.projectState);
      const video = store.get(cells.mainVideoElement);
      const doc = savedDocument(p);
      const style = documentStyle(doc);
      const vw = video?.videoWidth || 1920;
      const vh = video?.videoHeight || 1080;
      const width = 560;
      const height = Math.round(width / computeCanvasAspectRatio(style.canvasAspectRatio, style.cropRegion, vw, vh));
      const wallpaper = style.backgroundType === 'wallpaper' ? findWallpaper(style.selectedWallpaper) : undefined;
      if (wallpaper && !cachedWallpaper(wallpaper.id)) void preloadWallpaper(wallpaper.id, wallpaper.src).then(schedule, () => {});
      const folder = store.get(cells.recordingFolder);
      const custom = style.customWallpaperPath && folder
        ? cells.cachedImage(`custom:${style.customWallpaperPath}`, convertFileSrc(`${folder}/${style.customWallpaperPath}`), schedule)
        : null;
      renderer.render(video, {
        canvasWidth: width,
        canvasHeight: height,
        dpr: 1,
        videoWidth: vw,
        videoHeight: vh,
        padding: style.padding,
        borderRadius: style.borderRadius,
        background: backgroundSpecFor(style, {
          wallpaperImage: wallpaper ? cachedWallpaper(wallpaper.id) ?? null : null,
          customImage: custom?.complete && custom.naturalWidth > 0 ? custom : null,
        }),
        currentTime: video?.currentTime ?? 0,
        motionBlur: p.motionBlur,
        cropRegion: style.cropRegion.enabled ? cropRegionToPixels(style.cropRegion, vw, vh) : null,
        textLanes: textLanesFromTextSegments(p.textSegments),
      });
      frames.count += 1;
      frames.last = performance.now();
      frames.drawMs = frames.last - started;
      canvas.current!.dataset.frames = String(frames.count);
    };
    const schedule = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(draw);
    };
    schedule();
    const unsubs = [store.sub(cells.liveProject, schedule), store.sub(cells.mainVideoElement, schedule)];
    return () => unsubs.forEach((u) => u());
  }, []);
  return <canvas ref={canvas} id="preview" data-testid="preview" />;
}

function Page() {
  useSliderGestureBatching();
  return (
    <div style={{ display: 'flex', height: '100vh', alignItems: 'stretch' }}>
      <div style={{ flex: 1, display: 'grid', placeItems: 'center', background: 'var(--gray-3)', minWidth: 0 }}>
        <Preview />
      </div>
      <SidePanel />
    </div>
  );
}

declare global {
  interface Window {
    __vantelorPanels?: unknown;
  }
}

window.__vantelorPanels = {
  store,
  cells,
  load,
  saved: () => savedDocument(store.get(cells.committedProject)),
  live: () => savedDocument(store.get(cells.liveProject)),
  historyLength: () => store.get(cells.projectHistoryStack).stack.length,
  undo: () => store.set(cells.projectHistory, 'undo'),
  events: () => recordedAnalyticsEvents().map((e) => ({ name: e.name, ...e.params })),
  clearEvents: () => (recordedAnalyticsEvents() as unknown[]).splice(0),
  setLanguage: (code: string) => languages.i18n.changeLanguage(code),
  frames: () => ({ ...frames }),
};

createRoot(document.getElementById('root')!).render(
  <I18nextProvider i18n={languages.i18n}>
    <Provider store={store}>
      <Theme appearance="dark" accentColor="indigo" radius="medium">
        <ToastHost>
          <Page />
        </ToastHost>
      </Theme>
    </Provider>
  </I18nextProvider>,
);
document.body.dataset.harness = 'ready';
