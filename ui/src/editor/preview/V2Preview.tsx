// The editor's preview: a canvas kept at the project's shape inside the space it
// is given, painted by the frame renderer from the project's values of the
// moment. Playback asks it to paint every frame; while paused it repaints after
// every change. Nothing is drawn before the main video can play.
import { useAtomValue, useSetAtom } from 'jotai';
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError } from '../../diagnostics/crashReport';
import { trackAnalyticsEvent } from '../../diagnostics/analytics';
import { convertFileSrc } from '../../shell/assets';
import type { CursorSnapshot } from '../cursor/types';
import { processCursorData, type ProcessedCursorData } from '../cursor/smoothing';
import { platformRenderScale } from '../platform';
import { resolveAspectRatio } from '../renderer/layout';
import { findWallpaper, preloadWallpaper } from '../renderer/wallpapers';
import {
  cachedImage, hasMicrophone, hasSystemAudio, hasWebcam, isPlaying, mainVideoElement, mediaReady, microphoneElement,
  projectState, recordingFolder, systemAudioElement, webcamVideoElement,
} from '../state/cells';
import { cameraBefore, previewZoomEases, toZoomRegionInputs, ZoomStateTracker } from '../zoom/zoomCurve';
import { fitCanvas, previewRenderParams } from './previewFrame';
import { PreviewPainter } from './previewPainter';
import { PlayPauseIndicator } from './PlayPauseIndicator';
import './preview.css';

export interface V2PreviewProps {
  videoWidth: number;
  videoHeight: number;
  cursorData: readonly CursorSnapshot[];
  currentTimelineTimeRef: RefObject<number>;
  onPlayPauseToggle: () => void;
  // Filled with the paint function playback calls every frame.
  renderFrameRef: RefObject<(() => void) | null>;
}

export function V2Preview({ videoWidth, videoHeight, cursorData, currentTimelineTimeRef, onPlayPauseToggle, renderFrameRef }: V2PreviewProps) {
  const { t } = useTranslation();
  const project = useAtomValue(projectState);
  const video = useAtomValue(mainVideoElement);
  const playing = useAtomValue(isPlaying);
  const webcam = useAtomValue(webcamVideoElement);
  const webcamKnown = useAtomValue(hasWebcam);
  const systemKnown = useAtomValue(hasSystemAudio);
  const micKnown = useAtomValue(hasMicrophone);
  const systemEl = useAtomValue(systemAudioElement);
  const micEl = useAtomValue(microphoneElement);
  const folder = useAtomValue(recordingFolder);
  const setMediaReady = useSetAtom(mediaReady);

  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const painterRef = useRef<PreviewPainter | null>(null);
  const trackerRef = useRef(new ZoomStateTracker(videoWidth, videoHeight));
  const [containerSize, setContainerSize] = useState({ width: 0, height: 0 });
  const [displaySize, setDisplaySize] = useState<{ width: number; height: number } | null>(null);
  const [imagesLoaded, setImagesLoaded] = useState(0);
  const [canPlay, setCanPlay] = useState(false);
  const [indicator, setIndicator] = useState<{ action: 'play' | 'pause'; key: number } | null>(null);

  const processedCursor = useMemo<ProcessedCursorData | null>(() => {
    if (cursorData.length === 0) return null;
    try {
      return processCursorData([...cursorData], project.cursorSmoothingPreset);
    } catch (error) {
      reportError(error, 'v2_preview_cursor_smoothing', { preset: project.cursorSmoothingPreset, samples: cursorData.length });
      return null;
    }
  }, [cursorData, project.cursorSmoothingPreset]);
  const zoomRegions = useMemo(() => toZoomRegionInputs(project.zoomSegments, videoWidth, videoHeight), [project.zoomSegments, videoWidth, videoHeight]);
  const aspect = resolveAspectRatio(project.canvasAspectRatio, project.cropRegion, videoWidth, videoHeight);

  useEffect(() => trackerRef.current.setVideoDimensions(videoWidth, videoHeight), [videoWidth, videoHeight]);

  // The newest values for the paint function, which outlives renders.
  const latest = useRef({ project, video, webcam, webcamKnown, processedCursor, zoomRegions, aspect, containerSize, folder, cursorData, playing });
  latest.current = { project, video, webcam, webcamKnown, processedCursor, zoomRegions, aspect, containerSize, folder, cursorData, playing };

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    try {
      painterRef.current = new PreviewPainter(canvas, (error) => reportError(error, 'v2_preview_render'));
    } catch (error) {
      reportError(error, 'v2_preview_init');
    }
    return () => {
      painterRef.current?.dispose();
      painterRef.current = null;
    };
  }, []);

  const renderFrame = useCallback(() => {
    const painter = painterRef.current;
    const canvas = canvasRef.current;
    const l = latest.current;
    if (!painter || !canvas || l.containerSize.width <= 0 || l.containerSize.height <= 0) return;
    const size = fitCanvas(l.containerSize.width, l.containerSize.height, l.aspect);
    if (size.width === 0 || size.height === 0) return;
    setDisplaySize((old) => (old && old.width === size.width && old.height === size.height ? old : size));
    if (!l.video || l.video.readyState < 2) return;
    try {
      const time = currentTimelineTimeRef.current ?? 0;
      const eases = previewZoomEases(l.project.zoomSegments, time);
      const tracker = trackerRef.current;
      tracker.updateForTime(time, l.zoomRegions, eases.easeIn, eases.easeOut, eases.easing);
      const entry = l.project.backgroundType === 'wallpaper' ? findWallpaper(l.project.selectedWallpaper) : undefined;
      const wallpaperImage = entry ? cachedImage(`wallpaper:${entry.id}`, entry.src) : null;
      const customPath = l.project.customWallpaperPath;
      const customImage =
        l.project.backgroundType === 'custom' && customPath && l.folder
          ? cachedImage(`custom:${l.folder}/${customPath}`, convertFileSrc(`${l.folder}/${customPath}`), () => setImagesLoaded((n) => n + 1))
          : null;
      const { params, segment } = previewRenderParams({
        project: l.project,
        t: time,
        canvasWidth: size.width,
        canvasHeight: size.height,
        videoWidth,
        videoHeight,
        zoomState: tracker.getRenderState(),
        zoomRegions: l.zoomRegions,
        cursorData: l.cursorData,
        processedCursor: l.processedCursor,
        hasWebcam: l.webcamKnown === true,
        webcamVideo: l.webcam,
        images: { wallpaperImage: wallpaperImage?.naturalWidth ? wallpaperImage : null, customImage: customImage?.naturalWidth ? customImage : null },
        // The zoom's speed on the timeline's clock, as the export measures it.
        prevTransform: cameraBefore(l.project.zoomSegments, l.zoomRegions, time, videoWidth, videoHeight),
        dpr: window.devicePixelRatio || 1,
        renderScale: platformRenderScale(window.devicePixelRatio || 1),
      });
      painter.paint(segment ? l.video : null, { ...params, now: time * 1000 }, l.video.currentTime, l.playing && !l.video.paused);
    } catch (error) {
      reportError(error, 'v2_preview_render');
    }
  }, [currentTimelineTimeRef, videoWidth, videoHeight]);

  useEffect(() => {
    renderFrameRef.current = renderFrame;
    return () => {
      if (renderFrameRef.current === renderFrame) renderFrameRef.current = null;
    };
  }, [renderFrame, renderFrameRef]);

  // The wallpaper's image, loaded once per page; a paused preview repaints when it arrives.
  useEffect(() => {
    if (project.backgroundType !== 'wallpaper') return;
    const entry = findWallpaper(project.selectedWallpaper);
    if (!entry) return;
    cachedImage(`wallpaper:${entry.id}`, entry.src, () => setImagesLoaded((n) => n + 1));
    preloadWallpaper(entry.id, entry.src).catch((error: unknown) => reportError(error, 'v2_preview_load_wallpaper', { wallpaperId: entry.id }));
  }, [project.backgroundType, project.selectedWallpaper]);

  useEffect(() => {
    const el = containerRef.current;
    if (!el) return;
    const box = el.getBoundingClientRect();
    setContainerSize({ width: box.width, height: box.height });
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setContainerSize({ width: entry.contentRect.width, height: entry.contentRect.height });
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    setCanPlay(false);
    if (!video) return;
    if (video.readyState >= 2) {
      setCanPlay(true);
      return;
    }
    const onCanPlay = () => setCanPlay(true);
    video.addEventListener('canplay', onCanPlay);
    video.addEventListener('loadeddata', onCanPlay);
    return () => {
      video.removeEventListener('canplay', onCanPlay);
      video.removeEventListener('loadeddata', onCanPlay);
    };
  }, [video]);

  useEffect(() => {
    if (!webcam) return;
    const repaint = () => {
      if (!latest.current.video?.paused) return;
      renderFrame();
    };
    webcam.addEventListener('seeked', repaint);
    return () => webcam.removeEventListener('seeked', repaint);
  }, [webcam, renderFrame]);

  const waiting =
    !canPlay ||
    webcamKnown === null || systemKnown === null || micKnown === null ||
    (webcamKnown && !webcam) || (systemKnown && !systemEl) || (micKnown && !micEl);

  useEffect(() => {
    setMediaReady(!waiting);
  }, [waiting, setMediaReady]);
  useEffect(() => () => setMediaReady(false), [setMediaReady]);

  // Paused: one paint on the next tick after whatever changed.
  useEffect(() => {
    if (playing) return;
    const timer = setTimeout(renderFrame, 0);
    return () => clearTimeout(timer);
  }, [playing, renderFrame, project, containerSize, imagesLoaded, canPlay, webcam, processedCursor, aspect]);

  const toggle = () => {
    const action = playing ? 'pause' : 'play';
    setIndicator({ action, key: Date.now() });
    trackAnalyticsEvent('click_preview', { screen_name: 'editor', element_id: 'preview_area', action });
    onPlayPauseToggle();
  };
  const onClick = (e: MouseEvent) => {
    if (!canPlay) return;
    e.stopPropagation();
    toggle();
  };
  const onKeyDown = (e: KeyboardEvent) => {
    if (!canPlay || (e.key !== ' ' && e.key !== 'Enter')) return;
    e.preventDefault();
    e.stopPropagation();
    toggle();
  };

  return (
    <div className="v2-preview-container" ref={containerRef}>
      <div
        className="v2-preview-target"
        style={{ aspectRatio: String(aspect), cursor: canPlay ? 'pointer' : 'default' }}
        onClick={onClick}
        onKeyDown={onKeyDown}
        tabIndex={canPlay ? 0 : -1}
        role={canPlay ? 'button' : undefined}
        aria-label={canPlay ? t('editor.preview.togglePlayPause') : undefined}
        data-testid="editor-preview"
      >
        <canvas
          ref={canvasRef}
          className="v2-preview-canvas"
          style={displaySize ? { width: displaySize.width, height: displaySize.height } : { width: '100%', height: '100%' }}
        />
        <PlayPauseIndicator key={indicator?.key} action={indicator?.action ?? null} onEnd={() => setIndicator(null)} />
        {waiting && (
          <div className="v2-preview-loading" data-testid="preview-loading">
            <span className="editor-spinner" />
          </div>
        )}
      </div>
    </div>
  );
}
