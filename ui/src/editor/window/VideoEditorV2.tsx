// The editor window's root: it loads one capture (cursor data, video, zoom
// suggestions, webcam, track timings and audio tracks), builds the first
// project when the capture has none, keeps the document through its keeper,
// lays out header, preview, side panel and timeline, and owns the shortcuts
// and the window's close request.
import { useAtomValue, useSetAtom, useStore } from 'jotai';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { EditorParams } from '../../page/route';
import { reportError } from '../../diagnostics/crashReport';
import { trackClickButton, trackClickCard } from '../../diagnostics/usageEvents';
import { currentWindow } from '../../shell/window';
import { onCloseRequested } from '../../shell/windowEvents';
import { editorWindowReveal } from '../../titlebar/windowReveal';
import { useWindowReveal } from '../../titlebar/useWindowReveal';
import { useClickSoundPlayback } from '../clickSound/useClickSoundPlayback';
import { buildInitialSegments } from '../document/initialSegments';
import { useProjectDocument } from '../document/useProjectDocument';
import { keystrokeOverlaysForReset } from '../keystrokes/keystrokeOverlays';
import { isMacPlatform } from '../platform';
import { PlaybackController, type PlaybackMedia, type PlaybackNotice } from '../playback/playbackController';
import { useBackgroundMusic } from '../playback/useBackgroundMusic';
import { V2Preview } from '../preview/V2Preview';
import {
  activeSidePanel, committedProjectWriter, editorCursorData, hasMicrophone, hasSystemAudio, isPlaying, mainVideoElement,
  mediaReady, micAudioOffsetCell, microphoneElement, microphoneGain, musicDuration, musicElement, playRequest, projectHistory,
  projectPatch, projectState, recordingFolder, segmentSelection, sourceDuration, systemAudioElement, systemAudioOffsetCell,
  systemGain, webcamOffsetCell, webcamVideoElement,
} from '../state/cells';
import { newProjectDefaults } from '../state/project';
import { useEditorHistory } from '../state/useEditorHistory';
import { useSliderGestureBatching } from '../state/useSliderGestureBatching';
import { deleteSelection } from '../timeline/edits';
import { playheadWithin } from '../timeline/playhead';
import { splitAtTimelineTime } from '../timeline/segments';
import { selectionThroughSplit } from '../state/selection';
import { sourceStartOf, timelineDuration } from '../timeline/timeMapping';
import type { GainController } from '../playback/audio';
import { V2Timeline, type TimelineApi } from '../timelineView/V2Timeline';
import { useCursorData } from '../useCursorData';
import { EditorErrorScreen } from './EditorErrorScreen';
import { EditorHeader } from './EditorHeader';
import { EditorSidePanelSlot } from './EditorSidePanelSlot';
import type { EditorExportDialog } from './exportSlot';
import { captureScaleFactor, formatRecordingTitle } from './recordingTitle';
import { ResetDialog, UnsavedCloseDialog } from './ResetDialog';
import { shortcutFor } from './shortcuts';
import { useEditorMedia, useTrackWaveforms } from './useEditorMedia';
import './editor.css';

export interface VideoEditorV2Props extends EditorParams {
  // The export dialog, given by the window's mounter.
  exportDialog: EditorExportDialog;
}

export function VideoEditorV2({ recordingId, videoPath, exportDialog: ExportDialog }: VideoEditorV2Props) {
  const { t } = useTranslation();
  const store = useStore();
  const [reveal] = useState(() => editorWindowReveal(recordingId));
  useWindowReveal(reveal);
  useSliderGestureBatching();
  const history = useEditorHistory();

  const cursor = useCursorData(recordingId);
  const media = useEditorMedia(recordingId, videoPath);
  const duration = useAtomValue(sourceDuration);
  const metadata = cursor.metadata;
  const doc = useProjectDocument({
    recordingId,
    videoPath,
    videoHeight: metadata?.video_height ?? null,
    captureMode: metadata?.capture_mode ?? null,
    sourceDuration: duration,
  });
  const project = useAtomValue(projectState);
  const patch = useSetAtom(projectPatch);
  const setHistory = useSetAtom(projectHistory);
  const writeCommitted = useSetAtom(committedProjectWriter);
  const setSelection = useSetAtom(segmentSelection);
  const setPanel = useSetAtom(activeSidePanel);
  const playing = useAtomValue(isPlaying);
  const setPlaying = useSetAtom(isPlaying);
  const ready = useAtomValue(mediaReady);
  const video = useAtomValue(mainVideoElement);
  const folder = useAtomValue(recordingFolder);
  const hasSys = useAtomValue(hasSystemAudio);
  const hasMic = useAtomValue(hasMicrophone);
  const request = useAtomValue(playRequest);
  const setRequest = useSetAtom(playRequest);
  const [waveformsAllowed, setWaveformsAllowed] = useState(false);
  useEffect(() => {
    if (ready) setWaveformsAllowed(true);
  }, [ready]);
  useTrackWaveforms(folder, hasSys, hasMic, waveformsAllowed);

  const timeRef = useRef(0);
  const renderFrameRef = useRef<(() => void) | null>(null);
  const timelineRef = useRef<TimelineApi | null>(null);
  const [exportOpen, setExportOpen] = useState(false);
  const [resetOpen, setResetOpen] = useState(false);
  const [closeWarning, setCloseWarning] = useState(false);
  const [playbackNotice, setPlaybackNotice] = useState<PlaybackNotice | null>(null);

  const videoWidth = metadata?.video_width || 1920;
  const videoHeight = metadata?.video_height || 1080;

  useEffect(() => {
    store.set(editorCursorData, cursor.cursorData);
  }, [cursor.cursorData, store]);

  useEffect(() => {
    document.title = formatRecordingTitle(recordingId);
  }, [recordingId]);

  // Playback: one controller for the window, fed the media of every render.
  const playbackMedia = (): PlaybackMedia => ({
    video,
    systemAudio: { element: store.get(systemAudioElement), offset: store.get(systemAudioOffsetCell), gain: store.get(systemGain) as GainController | null },
    micAudio: { element: store.get(microphoneElement), offset: store.get(micAudioOffsetCell), gain: store.get(microphoneGain) as GainController | null },
    webcam: { element: store.get(webcamVideoElement), offset: store.get(webcamOffsetCell) },
    music: store.get(musicElement),
    musicDuration: store.get(musicDuration),
    mediaReady: ready,
    segments: project.mainVideoSegments,
    textSegments: project.textSegments,
  });
  const controllerRef = useRef<PlaybackController | null>(null);
  controllerRef.current ??= new PlaybackController(playbackMedia(), {
    timeRef,
    renderFrame: () => renderFrameRef.current?.(),
    updatePlayhead: (time) => timelineRef.current?.updatePlayhead(time),
    setIsPlaying: (value) => setPlaying(value),
    clearHoverPreview: () => timelineRef.current?.clearHoverState(),
    reportError: (error, context) => reportError(error, context, { recordingId }),
    notify: setPlaybackNotice,
  });
  const controller = controllerRef.current;
  const sideMedia = [
    useAtomValue(systemAudioElement), useAtomValue(microphoneElement), useAtomValue(webcamVideoElement), useAtomValue(systemGain),
    useAtomValue(microphoneGain), useAtomValue(systemAudioOffsetCell), useAtomValue(micAudioOffsetCell), useAtomValue(webcamOffsetCell),
    useAtomValue(musicElement), useAtomValue(musicDuration),
  ];
  const timelineLength = useMemo(() => timelineDuration(project.mainVideoSegments, project.textSegments), [project.mainVideoSegments, project.textSegments]);
  // A seek asked for by an edit of the whole timeline (reset) waits for the
  // controller to have the new segments, or it would place the media by the old.
  const seekAfterUpdate = useRef<number | null>(null);
  const shownLists = useRef({ video: project.mainVideoSegments, text: project.textSegments });
  useEffect(() => {
    const timelineChanged = shownLists.current.video !== project.mainVideoSegments || shownLists.current.text !== project.textSegments;
    shownLists.current = { video: project.mainVideoSegments, text: project.textSegments };
    // A hover preview ends with the timeline it showed: the playhead's own time,
    // not the hovered one, is what gets kept within the new length below.
    if (timelineChanged && !controller.playing) timelineRef.current?.clearHoverState();
    controller.update(playbackMedia());
    const wanted = seekAfterUpdate.current;
    seekAfterUpdate.current = null;
    // A playing controller loops past the end by itself; a paused one is moved here.
    const inside = controller.playing ? null : playheadWithin(wanted ?? timeRef.current, timelineLength);
    if (inside !== null) controller.seek(inside);
    else if (wanted !== null) controller.seek(wanted);
    // playbackMedia reads the cells named here.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [controller, video, ready, project.mainVideoSegments, project.textSegments, ...sideMedia]);
  useEffect(() => () => controller.dispose(), [controller]);

  const togglePlay = useCallback(() => void controller.toggle(), [controller]);
  const isWanted = useCallback(() => controller.playing, [controller]);
  const timelineTime = useCallback(() => timeRef.current, []);
  useBackgroundMusic(isWanted, timelineTime);
  useClickSoundPlayback({
    cursorData: cursor.cursorData,
    isPlaying: playing,
    currentTimelineTimeRef: timeRef,
    clickSoundType: project.clickSoundType,
    clickSoundVolume: project.clickSoundVolume,
    segments: project.mainVideoSegments,
  });

  // The state now on screen becomes the one and only history entry.
  const restartHistory = useCallback(() => {
    requestAnimationFrame(() => {
      setHistory('reset');
      requestAnimationFrame(() => writeCommitted({ ...store.get(projectState) }));
    });
  }, [setHistory, writeCommitted, store]);

  const moveToStart = useCallback(
    (first: { sourceStart: number } | undefined) => {
      timeRef.current = 0;
      if (video && first) video.currentTime = sourceStartOf(first as never);
    },
    [video],
  );

  // A capture without a document gets its first project once everything is known.
  const initialBuilt = useRef(false);
  useEffect(() => {
    if (initialBuilt.current || doc.isLoading || doc.isProjectLoaded || !metadata || !media.suggestionsDone) return;
    if (!(duration > 0) || project.mainVideoSegments.length > 0) return;
    initialBuilt.current = true;
    const { videoSegments, zoomSegments } = buildInitialSegments(duration, media.suggestions, metadata.video_width, metadata.video_height);
    patch({ mainVideoSegments: videoSegments, zoomSegments });
    moveToStart(videoSegments[0]);
    restartHistory();
  }, [doc.isLoading, doc.isProjectLoaded, metadata, media.suggestionsDone, media.suggestions, duration, project.mainVideoSegments.length, patch, moveToStart, restartHistory]);

  const loadedHistory = useRef(false);
  useEffect(() => {
    if (loadedHistory.current || doc.isLoading || !doc.isProjectLoaded || project.mainVideoSegments.length === 0) return;
    loadedHistory.current = true;
    restartHistory();
  }, [doc.isLoading, doc.isProjectLoaded, project.mainVideoSegments.length, restartHistory]);

  // Playback is possible once everything is in; it starts by itself the first time,
  // but not behind a dialog that stopped it (an export opened while the capture
  // loaded would share the machine with a preview nobody sees): then once it closes.
  const canPlay =
    !cursor.loading && !doc.isLoading && media.suggestionsDone && project.mainVideoSegments.length > 0 && !!video && duration > 0 && ready;
  const dialogOpen = exportOpen || resetOpen;
  const dialogOpenRef = useRef(dialogOpen);
  dialogOpenRef.current = dialogOpen;
  const autoStarted = useRef(false);
  useEffect(() => {
    if (!canPlay || autoStarted.current || dialogOpen) return;
    autoStarted.current = true;
    requestAnimationFrame(() => {
      if (dialogOpenRef.current) autoStarted.current = false;
      else void controller.start();
    });
  }, [canPlay, controller, dialogOpen]);

  useEffect(() => {
    if (!request) return;
    if (!controller.playing) void controller.start();
    setRequest(false);
  }, [request, controller, setRequest]);

  // Shortcuts by physical key.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = shortcutFor({ code: e.code, ctrlKey: e.ctrlKey, metaKey: e.metaKey, target: e.target });
      if (!action) return;
      e.preventDefault();
      const p = store.get(projectState);
      switch (action) {
        case 'togglePlay':
          togglePlay();
          break;
        case 'split': {
          const next = splitAtTimelineTime(p.mainVideoSegments, timeRef.current);
          if (next.length !== p.mainVideoSegments.length) {
            patch({ mainVideoSegments: next });
            setSelection((s) => selectionThroughSplit(s, p.mainVideoSegments, next));
          }
          break;
        }
        case 'delete': {
          const lists = { mainVideoSegments: p.mainVideoSegments, textSegments: p.textSegments, zoomSegments: p.zoomSegments };
          patch(deleteSelection(lists, store.get(segmentSelection)));
          setSelection({ video: [], text: [], zoom: [] });
          break;
        }
        case 'clearSelection':
          setSelection({ video: [], text: [], zoom: [] });
          break;
        case 'selectAll':
          setSelection({ video: p.mainVideoSegments.map((s) => s.id), text: p.textSegments.map((s) => s.id), zoom: p.zoomSegments.map((s) => s.id) });
          break;
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [store, togglePlay, patch, setSelection]);

  // Closing waits for the last save; a failed or late one asks first.
  const docRef = useRef(doc);
  docRef.current = doc;
  useEffect(() => {
    const destroy = () => currentWindow().destroy();
    return onCloseRequested(async (req) => {
      req.preventDefault();
      const decision = await docRef.current.requestClose();
      if (decision === 'close') await destroy().catch((err: unknown) => console.error('Failed to destroy window:', err));
      else if (decision === 'warn') setCloseWarning(true);
    }, destroy);
  }, []);

  const onVideoSegmentClick = useCallback(
    (id: string) => {
      trackClickCard('editor', 'card_segment_video', id);
      const panel = store.get(activeSidePanel);
      if (panel !== 'segment' && panel !== 'webcam') setPanel('segment');
    },
    [store, setPanel],
  );

  const confirmReset = async () => {
    trackClickButton('editor', 'button_reset_confirm_v2');
    try {
      const { videoSegments, zoomSegments } = buildInitialSegments(duration, media.suggestions, metadata?.video_width || 1920, metadata?.video_height || 1080);
      const textSegments = await keystrokeOverlaysForReset(recordingId, duration);
      writeCommitted({ ...newProjectDefaults(metadata?.capture_mode), mainVideoSegments: videoSegments, zoomSegments, textSegments });
      setSelection({ video: [], text: [], zoom: [] });
      moveToStart(videoSegments[0]);
      seekAfterUpdate.current = 0;
      restartHistory();
    } catch (error) {
      reportError(error, 'v2_project_reset', { recordingId });
    }
    setResetOpen(false);
  };

  const scale = captureScaleFactor(media.videoElementWidth, metadata?.video_width, isMacPlatform());

  if (cursor.error) return <EditorErrorScreen testId="editor-load-error" message={`${t('editor.errors.loadFailed')}: ${cursor.error}`} />;
  if (media.videoError) return <EditorErrorScreen testId="editor-video-error" message={t('editor.errors.videoUnplayable')} />;
  if (cursor.loading || doc.isLoading) {
    return (
      <div className="editor-loading" data-testid="editor-loading">
        <span className="editor-spinner" />
        <span>{t('common.status.loading')}</span>
      </div>
    );
  }

  // The document's notice says more than playback's: edits that will not be kept.
  const noticeKey = doc.notice ?? playbackNotice;
  const notice = noticeKey ? t(`editor.notices.${noticeKey}`) : null;
  return (
    <div className="v2-editor" data-testid="editor" data-document={doc.phase}>
      <EditorHeader
        title={formatRecordingTitle(recordingId)}
        canUndo={history.canUndo}
        canRedo={history.canRedo}
        onUndo={() => {
          trackClickButton('editor', 'button_undo_v2');
          history.undo();
        }}
        onRedo={() => {
          trackClickButton('editor', 'button_redo_v2');
          history.redo();
        }}
        onReset={() => {
          trackClickButton('editor', 'button_reset_v2');
          controller.stop();
          setResetOpen(true);
        }}
        onExport={() => {
          controller.stop();
          setExportOpen(true);
        }}
      />
      {notice && (
        <div className="editor-notice" role="status" data-testid="editor-notice" data-notice={noticeKey ?? ''}>
          {notice}
        </div>
      )}
      <div className="editor-body">
        <div className="editor-stage">
          <V2Preview
            videoWidth={videoWidth}
            videoHeight={videoHeight}
            cursorData={cursor.cursorData}
            currentTimelineTimeRef={timeRef}
            onPlayPauseToggle={togglePlay}
            renderFrameRef={renderFrameRef}
          />
        </div>
        <EditorSidePanelSlot />
      </div>
      <V2Timeline
        duration={timelineLength}
        sourceDuration={duration}
        timeRef={timeRef}
        disabled={!canPlay}
        videoWidth={metadata?.video_width ?? 0}
        videoHeight={metadata?.video_height ?? null}
        cursorData={cursor.cursorData}
        onSeek={(time) => controller.seek(time)}
        onTogglePlay={togglePlay}
        onVideoSegmentClick={onVideoSegmentClick}
        apiRef={timelineRef}
      />
      <ResetDialog open={resetOpen} onCancel={() => setResetOpen(false)} onConfirm={() => void confirmReset()} />
      <UnsavedCloseDialog
        open={closeWarning}
        onKeep={() => {
          setCloseWarning(false);
          doc.closeCancelled();
        }}
        onClose={() => void currentWindow().destroy()}
      />
      <ExportDialog open={exportOpen} onClose={() => setExportOpen(false)} recordingId={recordingId} videoPath={videoPath} captureScaleFactor={scale} />
    </div>
  );
}
