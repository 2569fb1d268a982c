// The editor window's root: it loads one capture (cursor data, video, zoom
// suggestions, webcam, track timings and audio tracks), keeps the document
// through its keeper, feeds playback, and lays out header, preview, side panel
// and timeline. Its commands (the first project, the automatic start, the
// keys, reset and close) are the controller's (editorController.ts); this
// draws its state and hands it what the window loaded and what the user does.
import { useAtomValue, useSetAtom, useStore } from 'jotai';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { EditorParams } from '../../page/route';
import { trackClickButton, trackClickCard } from '../../diagnostics/usageEvents';
import { editorWindowReveal } from '../../titlebar/windowReveal';
import { useWindowReveal } from '../../titlebar/useWindowReveal';
import { useClickSoundPlayback } from '../clickSound/useClickSoundPlayback';
import { useProjectDocument } from '../document/useProjectDocument';
import { isMacPlatform } from '../platform';
import { corePlaybackHooks, corePlaybackMedia, playbackSideMedia } from '../playback/corePlaybackDeps';
import { PlaybackController, type PlaybackNotice } from '../playback/playbackController';
import { useBackgroundMusic } from '../playback/useBackgroundMusic';
import { V2Preview } from '../preview/V2Preview';
import {
  activeSidePanel, editorCursorData, hasMicrophone, hasSystemAudio, isPlaying, mainVideoElement, mediaReady, playRequest,
  projectState, recordingFolder, sourceDuration,
} from '../state/cells';
import { useEditorHistory } from '../state/useEditorHistory';
import { useSliderGestureBatching } from '../state/useSliderGestureBatching';
import { playheadWithin } from '../timeline/playhead';
import { timelineDuration } from '../timeline/timeMapping';
import { V2Timeline, type TimelineApi } from '../timelineView/V2Timeline';
import { cursorLoadFailure } from '../cursorData';
import { useCursorData } from '../useCursorData';
import { coreEditorDeps } from './coreEditorDeps';
import { canPlay, EditorController, type EditorLoad, type EditorState } from './editorController';
import { EditorErrorScreen } from './EditorErrorScreen';
import { EditorHeader } from './EditorHeader';
import { EditorSidePanelSlot } from './EditorSidePanelSlot';
import type { EditorExportDialog } from './exportSlot';
import { captureScaleFactor, formatRecordingTitle } from './recordingTitle';
import { ResetDialog, UnsavedCloseDialog } from './ResetDialog';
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
  const playbackMedia = () =>
    corePlaybackMedia(store, { video, mediaReady: ready, segments: project.mainVideoSegments, textSegments: project.textSegments });
  const controllerRef = useRef<PlaybackController | null>(null);
  controllerRef.current ??= new PlaybackController(
    playbackMedia(),
    corePlaybackHooks({
      recordingId,
      timeRef,
      renderFrame: () => renderFrameRef.current?.(),
      timeline: () => timelineRef.current,
      setIsPlaying: (value) => setPlaying(value),
      notify: setPlaybackNotice,
    }),
  );
  const controller = controllerRef.current;
  const sideMedia = useAtomValue(playbackSideMedia);

  // The window's commands: one controller, reading the latest render's document and video.
  const docRef = useRef(doc);
  docRef.current = doc;
  const videoRef = useRef(video);
  videoRef.current = video;
  const [editorState, setEditorState] = useState<EditorState | null>(null);
  const editorRef = useRef<EditorController | null>(null);
  editorRef.current ??= new EditorController(
    coreEditorDeps({ store, recordingId, timeRef, video: () => videoRef.current, document: () => docRef.current, playback: controller }),
    setEditorState,
  );
  const editor = editorRef.current;
  const { exportOpen, resetOpen, closeWarning } = editorState ?? editor.current();
  const timelineLength = useMemo(() => timelineDuration(project.mainVideoSegments, project.textSegments), [project.mainVideoSegments, project.textSegments]);
  const shownLists = useRef({ video: project.mainVideoSegments, text: project.textSegments });
  useEffect(() => {
    const timelineChanged = shownLists.current.video !== project.mainVideoSegments || shownLists.current.text !== project.textSegments;
    shownLists.current = { video: project.mainVideoSegments, text: project.textSegments };
    // A hover preview ends with the timeline it showed: the playhead's own time,
    // not the hovered one, is what gets kept within the new length below.
    if (timelineChanged && !controller.playing) timelineRef.current?.clearHoverState();
    controller.update(playbackMedia());
    // A seek asked for by an edit of the whole timeline (reset) waits for
    // playback to have the new segments, or it would place the media by the old.
    const wanted = editor.takePendingSeek();
    // A playing controller loops past the end by itself; a paused one is moved here.
    const inside = controller.playing ? null : playheadWithin(wanted ?? timeRef.current, timelineLength);
    if (inside !== null) controller.seek(inside);
    else if (wanted !== null) controller.seek(wanted);
    // playbackMedia reads the cells named here.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [controller, editor, video, ready, project.mainVideoSegments, project.textSegments, sideMedia]);
  useEffect(() => () => controller.dispose(), [controller]);

  const togglePlay = useCallback(() => editor.togglePlay(), [editor]);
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

  const load = useMemo<EditorLoad>(
    () => ({
      cursorLoading: cursor.loading,
      documentLoading: doc.isLoading,
      projectLoaded: doc.isProjectLoaded,
      suggestionsDone: media.suggestionsDone,
      suggestions: media.suggestions,
      sourceDuration: duration,
      capture: metadata ? { width: metadata.video_width, height: metadata.video_height, captureMode: metadata.capture_mode ?? null } : null,
      hasVideo: !!video,
      mediaReady: ready,
    }),
    [cursor.loading, doc.isLoading, doc.isProjectLoaded, media.suggestionsDone, media.suggestions, duration, metadata, video, ready],
  );
  // The video lane's length is read from the store: a first project is due only while it is empty.
  useEffect(() => editor.loaded(load), [editor, load, project.mainVideoSegments.length]);
  const canPlayNow = canPlay(load, project.mainVideoSegments.length);

  useEffect(() => {
    if (!request) return;
    editor.playRequested();
    setRequest(false);
  }, [request, editor, setRequest]);

  // Shortcuts by physical key.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (editor.key({ code: e.code, ctrlKey: e.ctrlKey, metaKey: e.metaKey, target: e.target })) e.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [editor]);

  useEffect(() => editor.listenForClose(), [editor]);

  const onVideoSegmentClick = useCallback(
    (id: string) => {
      trackClickCard('editor', 'card_segment_video', id);
      const panel = store.get(activeSidePanel);
      if (panel !== 'segment' && panel !== 'webcam') setPanel('segment');
    },
    [store, setPanel],
  );

  const scale = captureScaleFactor(media.videoElementWidth, metadata?.video_width, isMacPlatform());

  if (cursor.error) {
    const failure = cursorLoadFailure(cursor.error);
    return failure.key === 'editor.errors.cursorDataUnreadable' ? (
      <EditorErrorScreen testId="editor-load-error" message={t(failure.key)} detail={failure.detail} />
    ) : (
      <EditorErrorScreen testId="editor-load-error" message={`${t(failure.key)}: ${failure.detail}`} />
    );
  }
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
        onReset={() => editor.askReset()}
        onExport={() => editor.openExport()}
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
        disabled={!canPlayNow}
        videoWidth={metadata?.video_width ?? 0}
        videoHeight={metadata?.video_height ?? null}
        cursorData={cursor.cursorData}
        onSeek={(time) => controller.seek(time)}
        onTogglePlay={togglePlay}
        onVideoSegmentClick={onVideoSegmentClick}
        apiRef={timelineRef}
      />
      <ResetDialog open={resetOpen} onCancel={() => editor.cancelReset()} onConfirm={() => void editor.confirmReset()} />
      <UnsavedCloseDialog open={closeWarning} onKeep={() => editor.keepEditing()} onClose={() => void editor.closeNow()} />
      {/* The size the zooms' targets and the preview are measured in: the decoded video's own
          size differs for a window capture, and the export would frame its zooms elsewhere. */}
      <ExportDialog open={exportOpen} onClose={() => editor.closeExport()} recordingId={recordingId} videoPath={videoPath} videoWidth={videoWidth} videoHeight={videoHeight} captureScaleFactor={scale} />
    </div>
  );
}
