// The library screen's life, apart from its drawing: the list of captures (a
// later load's answer wins over an earlier one's), a duration per card as it
// scrolls into view, thumbnails from a small pool, and the card's actions:
// open in the editor, play, rename, delete, open the folder.
//
// Each capture gets one thumbnail attempt and one duration request while the
// screen lives, so a video FFmpeg cannot read is not retried on every reload.
//
//   LibraryCommands, LibraryNotify, LibraryUsage, LibraryDeps, LibraryState, LibraryController
import type { ReportExtra } from '../diagnostics/crashReport';
import type { AnalyticsParams } from '../diagnostics/analyticsTypes';
import { recordingDisplayName, type RecordingEntry } from './libraryFormat';
import { capturesNeedingThumbnail, makeThumbnail, runPool, THUMBNAIL_JOBS, type ThumbnailMakers } from './thumbnailQueue';

export interface LibraryCommands {
  listRecordings(): Promise<RecordingEntry[]>;
  duration(recordingId: string): Promise<number>;
  // The capture's cursor data as the core answers it; its metadata names the editor.
  cursorData(recordingId: string): Promise<unknown>;
  showEditor(recordingId: string, videoPath: string, title: string): Promise<void>;
  rename(recordingId: string, newName: string): Promise<void>;
  remove(recordingId: string): Promise<void>;
  openFolder(recordingId: string): Promise<void>;
}

export interface LibraryNotify {
  // A message the user must dismiss.
  alert(text: string): void;
  // A failure to open the folder: a notice that leaves the screen usable.
  openFolderFailed(error: unknown): void;
}

export interface LibraryUsage {
  click(elementId: string, extra?: AnalyticsParams): void;
  clickCard(elementId: string, itemId: string): void;
  openDialog(dialogId: string): void;
  closeDialog(dialogId: string, action?: string): void;
}

export interface LibraryDeps {
  commands: LibraryCommands;
  thumbnails: ThumbnailMakers;
  notify: LibraryNotify;
  usage: LibraryUsage;
  reportError(error: unknown, context: string, extra?: ReportExtra): void;
  reportWarning(message: string, context: string): void;
  t(key: string, values?: Record<string, unknown>): string;
}

export interface LibraryState {
  recordings: RecordingEntry[];
  // Whether a list has arrived (or failed) at least once.
  listed: boolean;
  loading: boolean;
  durations: Record<string, number>;
  playingId: string | null;
  renameId: string | null;
  renameText: string;
  deleteId: string | null;
}

export const INITIAL_LIBRARY_STATE: LibraryState = {
  recordings: [],
  listed: false,
  loading: false,
  durations: {},
  playingId: null,
  renameId: null,
  renameText: '',
  deleteId: null,
};

export class LibraryController {
  private state: LibraryState = INITIAL_LIBRARY_STATE;
  private disposed = false;
  private loadSequence = 0;
  private readonly thumbnailsAttempted = new Set<string>();
  private readonly durationsRequested = new Set<string>();

  constructor(
    private readonly deps: LibraryDeps,
    private readonly onState: (state: LibraryState) => void = () => undefined,
  ) {}

  current(): LibraryState {
    return this.state;
  }

  async load(): Promise<void> {
    const sequence = ++this.loadSequence;
    this.update({ loading: true });
    try {
      const list = await this.deps.commands.listRecordings();
      // A later load may have started meanwhile; its answer wins.
      if (sequence !== this.loadSequence) return;
      this.update({ recordings: list });
      void this.makeThumbnails(list);
    } catch (error) {
      console.error('Failed to load recordings:', error);
      this.deps.reportError(error, 'load_recordings');
    } finally {
      if (sequence === this.loadSequence) this.update({ loading: false, listed: true });
    }
  }

  refresh(): void {
    this.deps.usage.click('button_refresh');
    void this.load();
  }

  async requestDuration(id: string): Promise<void> {
    if (this.durationsRequested.has(id)) return;
    this.durationsRequested.add(id);
    let seconds = 0;
    try {
      seconds = await this.deps.commands.duration(id);
    } catch (error) {
      console.error('Failed to load duration for', id, error);
      this.deps.reportError(error, 'load_recording_duration', { recordingId: id });
    }
    this.update({ durations: { ...this.state.durations, [id]: seconds } });
  }

  durationOf(r: RecordingEntry): number {
    return this.state.durations[r.id] ?? r.duration;
  }

  async openEditor(r: RecordingEntry): Promise<void> {
    const d = this.deps;
    d.usage.click('button_edit', { recording_id: r.id });
    try {
      const version = await this.editorVersionOf(r.id);
      if (version !== 'v2') {
        d.usage.click('button_edit_invalid', {
          recording_id: r.id,
          editor_version: version === undefined ? 'undefined' : String(version),
        });
        d.reportWarning('Attempted to open non-V2 recording', 'library_open_legacy_recording');
        console.warn('[crash-report] extras:', { recordingId: r.id, videoPath: r.file_path, editorVersion: version });
        d.notify.alert(d.t('library.errors.invalidRecording'));
        return;
      }
      console.log('Opening editor:', { recordingId: r.id, videoPath: r.file_path });
      await d.commands.showEditor(r.id, r.file_path, d.t('editor.windowTitle', { id: recordingDisplayName(r.id) }));
    } catch (error) {
      console.error('Failed to open editor:', error);
      d.reportError(error, 'open_editor', { recordingId: r.id });
      d.notify.alert(d.t('library.errors.cannotOpenEditor', { error: String(error) }));
    }
  }

  play(r: RecordingEntry): void {
    this.deps.usage.clickCard('card_recording', r.id);
    this.deps.usage.openDialog('dialog_player');
    this.update({ playingId: r.id });
  }

  // From the dialog's own close (dismissed) or its close button.
  closePlayer(dismissed: boolean): void {
    if (dismissed) this.deps.usage.closeDialog('dialog_player', 'dismiss');
    this.update({ playingId: null });
  }

  startRename(r: RecordingEntry): void {
    this.deps.usage.click('button_rename', { recording_id: r.id });
    this.update({ renameId: r.id, renameText: recordingDisplayName(r.id) });
  }

  setRenameText(text: string): void {
    this.update({ renameText: text });
  }

  cancelRename(fromButton: boolean): void {
    if (fromButton) this.deps.usage.click('button_cancel_rename');
    this.leaveRename();
  }

  async confirmRename(fromButton: boolean): Promise<void> {
    const d = this.deps;
    if (fromButton) d.usage.click('button_confirm_rename');
    const id = this.state.renameId;
    if (id === null) return;
    const newName = this.state.renameText.trim();
    if (!newName) {
      d.notify.alert(d.t('library.errors.enterName'));
      return;
    }
    // The core turns the display name's spaces and colons into underscores, so
    // sending it unchanged would rename the folder all the same.
    if (newName === recordingDisplayName(id)) {
      this.leaveRename();
      return;
    }
    try {
      await d.commands.rename(id, newName);
      this.leaveRename();
      void this.load();
    } catch (error) {
      console.error('Failed to rename recording:', error);
      d.reportError(error, 'rename_recording', { recordingId: id, name_length: newName.length });
      d.notify.alert(d.t('library.errors.renameFailed', { error: String(error) }));
    }
  }

  askDelete(r: RecordingEntry): void {
    this.deps.usage.click('button_delete', { recording_id: r.id });
    this.update({ deleteId: r.id });
  }

  keepRecording(): void {
    this.update({ deleteId: null });
  }

  async confirmDelete(): Promise<void> {
    const d = this.deps;
    d.usage.click('button_confirm_delete');
    const id = this.state.deleteId;
    this.update({ deleteId: null });
    if (id === null) return;
    try {
      await d.commands.remove(id);
      if (this.state.playingId === id) this.update({ playingId: null });
      void this.load();
    } catch (error) {
      console.error('Failed to delete recording:', error);
      d.reportError(error, 'delete_recording', { recordingId: id });
      d.notify.alert(d.t('library.errors.deleteFailed', { error: String(error) }));
    }
  }

  async openFolder(r: RecordingEntry): Promise<void> {
    this.deps.usage.click('button_open_folder', { recording_id: r.id });
    try {
      await this.deps.commands.openFolder(r.id);
    } catch (error) {
      console.error('Failed to open folder:', error);
      this.deps.reportError(error, 'open_folder', { recordingId: r.id });
      this.deps.notify.openFolderFailed(error);
    }
  }

  dispose(): void {
    this.disposed = true;
  }

  // The editor a capture was made for, from its metadata; undefined when unknown.
  private async editorVersionOf(id: string): Promise<unknown> {
    try {
      const data = await this.deps.commands.cursorData(id);
      const metadata = (data as { metadata?: unknown } | null)?.metadata;
      if (typeof metadata !== 'object' || metadata === null) throw new Error('no metadata');
      return (metadata as { editor_version?: unknown }).editor_version;
    } catch (error) {
      console.warn('Failed to load metadata, using legacy editor:', error);
      return undefined;
    }
  }

  private async makeThumbnails(list: RecordingEntry[]): Promise<void> {
    const pending = capturesNeedingThumbnail(list, this.thumbnailsAttempted);
    if (pending.length === 0) return;
    for (const r of pending) this.thumbnailsAttempted.add(r.id);
    await runPool(pending, THUMBNAIL_JOBS, async (r) => {
      try {
        const path = await makeThumbnail(r, this.deps.thumbnails);
        this.update({ recordings: this.state.recordings.map((p) => (p.id === r.id ? { ...p, thumbnail_path: path } : p)) });
      } catch {
        // The card keeps its placeholder; the capture is not tried again.
      }
    });
    // Then the list again, as the core now sees it.
    if (!this.disposed) void this.load();
  }

  private leaveRename(): void {
    this.update({ renameId: null, renameText: '' });
  }

  private update(changes: Partial<LibraryState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...changes };
    this.onState(this.state);
  }
}
