// The editor window's commands, apart from its drawing: the first project of a
// capture that has none, the one automatic start of playback, what the keys
// do (play, split, delete, select), the reset to a fresh project, the export
// and reset dialogs that hold playback, and the window's close request, which
// waits for the last save.
//
//   EditorLoad, EditorProjectAccess, EditorPlayback, EditorWindowAccess, EditorDeps,
//   EditorState, canPlay, EditorController
import type { CloseDecision } from '../document/documentKeeper';
import { buildInitialSegments, type ZoomRegion } from '../document/initialSegments';
import { newProjectDefaults, type EditorProject } from '../state/project';
import { splitKeepingSelection } from '../state/splitKeepingSelection';
import { deleteSelection, type SegmentSelection } from '../timeline/edits';
import { splitAtTimelineTime } from '../timeline/segments';
import type { TimelineTextSegment, VideoSegment } from '../timeline/types';
import { shortcutFor, type ShortcutKey } from './shortcuts';

// What the window has loaded so far; the view hands in a fresh one on each change.
export interface EditorLoad {
  cursorLoading: boolean;
  documentLoading: boolean;
  // Whether the capture's stored document was read (else it gets a first project).
  projectLoaded: boolean;
  suggestionsDone: boolean;
  suggestions: readonly ZoomRegion[];
  sourceDuration: number;
  capture: { width: number; height: number; captureMode: string | null } | null;
  hasVideo: boolean;
  mediaReady: boolean;
}

export interface EditorProjectAccess {
  current(): EditorProject;
  patch(change: Partial<EditorProject>): void;
  // Replaces the document as a committed state (one that a save writes).
  writeCommitted(project: EditorProject): void;
  // Drops every undo entry.
  resetHistory(): void;
  selection(): SegmentSelection;
  select(update: SegmentSelection | ((s: SegmentSelection) => SegmentSelection)): void;
}

export interface EditorPlayback {
  readonly playing: boolean;
  toggle(): Promise<void>;
  start(): Promise<void>;
  stop(): void;
}

export interface EditorWindowAccess {
  requestClose(): Promise<CloseDecision>;
  closeCancelled(): void;
  destroy(): Promise<void>;
  // Calls onRequest for each close request; returns the unsubscribe.
  onCloseRequested(onRequest: () => Promise<void>): () => void;
}

export interface EditorDeps {
  project: EditorProjectAccess;
  playback: EditorPlayback;
  window: EditorWindowAccess;
  // The playhead's timeline time, and the main video put at a source time.
  timelineTime(): number;
  moveToStart(first: VideoSegment | undefined): void;
  keystrokeOverlays(sourceDuration: number): Promise<TimelineTextSegment[]>;
  nextFrame(run: () => void): void;
  click(elementId: string): void;
  reportError(error: unknown, context: string): void;
}

export interface EditorState {
  exportOpen: boolean;
  resetOpen: boolean;
  closeWarning: boolean;
}

// Playback is possible once everything is in.
export function canPlay(l: EditorLoad, videoSegments: number): boolean {
  return !l.cursorLoading && !l.documentLoading && l.suggestionsDone && videoSegments > 0 && l.hasVideo && l.sourceDuration > 0 && l.mediaReady;
}

const NO_SELECTION = (): SegmentSelection => ({ video: [], text: [], zoom: [] });
// A capture whose size is not known yet is laid out as full HD.
const FALLBACK_WIDTH = 1920;
const FALLBACK_HEIGHT = 1080;

export class EditorController {
  private state: EditorState = { exportOpen: false, resetOpen: false, closeWarning: false };
  private load: EditorLoad | null = null;
  private firstProjectBuilt = false;
  private loadedHistoryRestarted = false;
  private autoStarted = false;
  private pendingSeek: number | null = null;

  constructor(
    private readonly deps: EditorDeps,
    private readonly onState: (state: EditorState) => void = () => undefined,
  ) {}

  current(): EditorState {
    return this.state;
  }

  canPlay(): boolean {
    return this.load !== null && canPlay(this.load, this.segments().length);
  }

  // Called with each change of what is loaded and of the video lane's length.
  loaded(load: EditorLoad): void {
    this.load = load;
    this.buildFirstProject();
    this.restartLoadedHistory();
    this.autoStart();
  }

  // A seek that an edit of the whole timeline asked for, to be made once
  // playback has the new segments (or it would place the media by the old).
  takePendingSeek(): number | null {
    const wanted = this.pendingSeek;
    this.pendingSeek = null;
    return wanted;
  }

  // A start asked for from elsewhere in the window (a panel's preview button).
  playRequested(): void {
    if (!this.deps.playback.playing) void this.deps.playback.start();
  }

  togglePlay(): void {
    void this.deps.playback.toggle();
  }

  // Whether the key was one of the editor's (its default action is then dropped).
  key(e: ShortcutKey): boolean {
    const action = shortcutFor(e);
    if (!action) return false;
    switch (action) {
      case 'togglePlay':
        this.togglePlay();
        break;
      case 'split':
        this.splitAtPlayhead();
        break;
      case 'delete':
        this.deleteSelected();
        break;
      case 'clearSelection':
        this.deps.project.select(NO_SELECTION());
        break;
      case 'selectAll':
        this.selectAll();
        break;
    }
    return true;
  }

  splitAtPlayhead(): void {
    const p = this.deps.project;
    const before = p.current().mainVideoSegments;
    splitKeepingSelection({ patch: (c) => p.patch(c), select: (u) => p.select(u) }, before, splitAtTimelineTime(before, this.deps.timelineTime()));
  }

  deleteSelected(): void {
    const p = this.deps.project;
    const { mainVideoSegments, textSegments, zoomSegments } = p.current();
    p.patch(deleteSelection({ mainVideoSegments, textSegments, zoomSegments }, p.selection()));
    p.select(NO_SELECTION());
  }

  selectAll(): void {
    const { mainVideoSegments, textSegments, zoomSegments } = this.deps.project.current();
    const ids = (list: readonly { id: string }[]) => list.map((s) => s.id);
    this.deps.project.select({ video: ids(mainVideoSegments), text: ids(textSegments), zoom: ids(zoomSegments) });
  }

  openExport(): void {
    this.deps.playback.stop();
    this.update({ exportOpen: true });
  }

  closeExport(): void {
    this.update({ exportOpen: false });
    this.autoStart();
  }

  askReset(): void {
    this.deps.click('button_reset_v2');
    this.deps.playback.stop();
    this.update({ resetOpen: true });
  }

  cancelReset(): void {
    this.update({ resetOpen: false });
    this.autoStart();
  }

  // The capture's project as its first editor built it, with the keystrokes
  // as text overlays again; the undo history starts over from it.
  async confirmReset(): Promise<void> {
    const d = this.deps;
    d.click('button_reset_confirm_v2');
    try {
      const duration = this.load?.sourceDuration ?? 0;
      const capture = this.load?.capture;
      const { videoSegments, zoomSegments } = buildInitialSegments(
        duration, this.load?.suggestions ?? [], capture?.width || FALLBACK_WIDTH, capture?.height || FALLBACK_HEIGHT,
      );
      const textSegments = await d.keystrokeOverlays(duration);
      d.project.writeCommitted({ ...newProjectDefaults(capture?.captureMode), mainVideoSegments: videoSegments, zoomSegments, textSegments });
      d.project.select(NO_SELECTION());
      d.moveToStart(videoSegments[0]);
      this.pendingSeek = 0;
      this.restartHistory();
    } catch (error) {
      d.reportError(error, 'v2_project_reset');
    }
    this.update({ resetOpen: false });
    this.autoStart();
  }

  // Follows the window's close requests until the returned function is called.
  listenForClose(): () => void {
    return this.deps.window.onCloseRequested(() => this.closeRequested());
  }

  // Closing waits for the last save; a failed or late one asks first.
  async closeRequested(): Promise<void> {
    const decision = await this.deps.window.requestClose();
    if (decision === 'close') await this.closeNow();
    else if (decision === 'warn') this.update({ closeWarning: true });
  }

  keepEditing(): void {
    this.update({ closeWarning: false });
    this.deps.window.closeCancelled();
  }

  async closeNow(): Promise<void> {
    await this.deps.window.destroy().catch((err: unknown) => console.error('Failed to destroy window:', err));
  }

  private segments(): VideoSegment[] {
    return this.deps.project.current().mainVideoSegments;
  }

  private buildFirstProject(): void {
    const l = this.load;
    if (!l || this.firstProjectBuilt || l.documentLoading || l.projectLoaded || !l.capture || !l.suggestionsDone) return;
    if (!(l.sourceDuration > 0) || this.segments().length > 0) return;
    this.firstProjectBuilt = true;
    const { videoSegments, zoomSegments } = buildInitialSegments(l.sourceDuration, l.suggestions, l.capture.width, l.capture.height);
    this.deps.project.patch({ mainVideoSegments: videoSegments, zoomSegments });
    this.deps.moveToStart(videoSegments[0]);
    this.restartHistory();
  }

  private restartLoadedHistory(): void {
    const l = this.load;
    if (!l || this.loadedHistoryRestarted || l.documentLoading || !l.projectLoaded || this.segments().length === 0) return;
    this.loadedHistoryRestarted = true;
    this.restartHistory();
  }

  // The state now on screen becomes the one and only history entry, once the
  // view has drawn it.
  private restartHistory(): void {
    const p = this.deps.project;
    this.deps.nextFrame(() => {
      p.resetHistory();
      this.deps.nextFrame(() => p.writeCommitted({ ...p.current() }));
    });
  }

  private dialogOpen(): boolean {
    return this.state.exportOpen || this.state.resetOpen;
  }

  // Playback starts by itself the first time it can, but not behind a dialog
  // that stopped it (an export opened while the capture loaded would share the
  // machine with a preview nobody sees): then once that dialog closes.
  private autoStart(): void {
    if (!this.canPlay() || this.autoStarted || this.dialogOpen()) return;
    this.autoStarted = true;
    this.deps.nextFrame(() => {
      if (this.dialogOpen()) this.autoStarted = false;
      else void this.deps.playback.start();
    });
  }

  private update(change: Partial<EditorState>): void {
    this.state = { ...this.state, ...change };
    this.onState(this.state);
  }
}
