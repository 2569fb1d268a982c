// The keeper of one editor window's document. It loads "v2-project.json" once
// (retrying a read that fails on a file that is there), sets a damaged file
// aside instead of overwriting it, leaves one without video where it is (the
// new project replaces it), fills in a new project for the capture,
// writes the document again 1.5 s after the last stored change, at once when
// the window loses focus and when it is closed, and redraws the styled
// thumbnail a second after the last visual change.
//
// Writing is off for good when a document exists that cannot be read, or
// cannot be set aside: the user's earlier work must never be replaced by the
// new project shown meanwhile. Those states, and a failed write, are notices
// the window shows.
//
//   KeeperFiles, KeeperDeps, KeeperProject, KeeperStatus, DocumentKeeper, the timing constants
import { scaleSizeForVideoHeight } from '../keystrokes/scaleSize';
import { isAreaCapture, type EditorProject } from '../state/project';
import type { TimelineTextSegment } from '../timeline/types';
import { captureFolderOf, projectDocumentPath, styledThumbnailPath } from './documentPath';
import { buildDocument, serializeDocument, storedValuesDiffer, visualFingerprint } from './editorDocument';
import { applyDocument, checkDocumentText } from './loadDocument';
import type { ReportExtra } from '../../diagnostics/crashReport';

export const READ_ATTEMPTS = 3;
export const READ_RETRY_MS = 300;
export const SAVE_DEBOUNCE_MS = 1500;
export const THUMBNAIL_DELAY_MS = 1000;
export const CLOSE_FLUSH_LIMIT_MS = 3000;

export interface KeeperFiles {
  readText(path: string): Promise<string>;
  writeText(path: string, content: string): Promise<void>;
  rename(from: string, to: string): Promise<void>;
  // Only whether it answers matters: an answer means the file is there.
  fileSize(path: string): Promise<number>;
}

export interface KeeperDeps {
  files: KeeperFiles;
  keystrokeText(recordingId: string, sourceDuration: number, videoHeight: number | null): Promise<TimelineTextSegment[]>;
  renderThumbnail(videoPath: string, thumbnailPath: string, doc: unknown, folder: string): Promise<void>;
  reportError(error: unknown, context: string, extra?: ReportExtra): void;
  now(): number;
}

export interface KeeperProject {
  get(): EditorProject;
  // Replaces the project as the starting point of the editor's history.
  replace(project: EditorProject): void;
  patch(changes: Partial<EditorProject>): void;
}

export type KeeperPhase = 'loading' | 'loaded' | 'new' | 'unreadable';
export type KeeperNotice = 'unreadable' | 'setAsideFailed' | 'saveFailed' | null;

export interface KeeperStatus {
  phase: KeeperPhase;
  isLoading: boolean;
  isProjectLoaded: boolean;
  savingEnabled: boolean;
  notice: KeeperNotice;
}

export interface CaptureInfo {
  videoHeight?: number | null;
  captureMode?: string | null;
  sourceDuration?: number;
}

export type CloseDecision = 'close' | 'refuse' | 'warn';

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// What the user sets when styling the frame around the capture.
const FRAME_STYLE = ['backgroundType', 'selectedGradient', 'selectedWallpaper', 'solidColor', 'customWallpaperPath', 'padding', 'borderRadius', 'canvasAspectRatio'] as const;

export class DocumentKeeper {
  private status: KeeperStatus = { phase: 'loading', isLoading: true, isProjectLoaded: false, savingEnabled: false, notice: null };
  private disposed = false;
  private lastSavedText: string | null = null;
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private thumbnailTimer: ReturnType<typeof setTimeout> | null = null;
  private lastFingerprint: string | null = null;
  private writing: Promise<unknown> | null = null;
  private closing = false;
  private info: CaptureInfo = {};
  private readonly initialised = { cursor: false, area: false, keystrokes: false };
  // The project as it stood when a new project began, for the fill-ins.
  private fresh: EditorProject | null = null;
  private readonly path: string;

  constructor(
    private readonly recordingId: string,
    private readonly videoPath: string,
    private readonly project: KeeperProject,
    private readonly deps: KeeperDeps,
    private readonly onStatus: (status: KeeperStatus) => void = () => undefined,
  ) {
    this.path = projectDocumentPath(videoPath);
  }

  current(): KeeperStatus {
    return this.status;
  }

  async start(): Promise<void> {
    if (!this.recordingId || this.disposed) return;
    const read = await this.readDocument();
    if (this.disposed || read === 'unreadable') return;
    if (read !== null) {
      const check = checkDocumentText(read);
      if (check.kind === 'usable') {
        this.project.replace(applyDocument(check.doc));
        this.lastSavedText = read;
        this.finishLoading('loaded');
        return;
      }
      if (check.kind === 'damaged') {
        console.error('Failed to parse V2 project file:', check.error);
        this.deps.reportError(check.error, 'v2_project_parse', { recordingId: this.recordingId });
        const setAside = await this.setAside();
        if (this.disposed) return;
        if (!setAside) {
          this.update({ phase: 'new', isLoading: false, notice: 'setAsideFailed' });
          this.runInitialisations();
          return;
        }
      }
      // A document without video has nothing to show: it is left where it is,
      // and the new project takes its place at the next save.
    }
    this.finishLoading('new');
  }

  // The file's text; null when there is none; 'unreadable' after three failed reads of a file that is there.
  private async readDocument(): Promise<string | null | 'unreadable'> {
    for (let attempt = 1; ; attempt++) {
      try {
        return await this.deps.files.readText(this.path);
      } catch (error) {
        if (this.disposed) return null;
        const exists = await this.deps.files.fileSize(this.path).then(() => true, () => false);
        if (this.disposed || !exists) return null;
        if (attempt >= READ_ATTEMPTS) {
          console.error('Failed to read V2 project file:', error);
          this.deps.reportError(error, 'v2_project_load', { recordingId: this.recordingId });
          this.update({ phase: 'unreadable', isLoading: false, notice: 'unreadable' });
          this.runInitialisations();
          return 'unreadable';
        }
        await sleep(READ_RETRY_MS);
        if (this.disposed) return null;
      }
    }
  }

  private async setAside(): Promise<boolean> {
    try {
      await this.deps.files.rename(this.path, `${this.path}.corrupt-${this.deps.now()}`);
      return true;
    } catch (error) {
      console.error('Failed to set aside V2 project file:', error);
      return false;
    }
  }

  private finishLoading(phase: 'loaded' | 'new'): void {
    this.update({ phase, isLoading: false, isProjectLoaded: phase === 'loaded', savingEnabled: true });
    this.scheduleSave();
    this.watchVisuals(this.project.get());
    if (phase === 'new') {
      this.fresh = this.project.get();
      this.runInitialisations();
    }
  }

  private frameStyled(): boolean {
    const now = this.project.get();
    const start = this.fresh ?? now;
    return FRAME_STYLE.some((key) => now[key] !== start[key]);
  }

  // The fill-ins come as the capture's media loads, possibly after the user has
  // already changed the style: only what is still as the new project began is
  // filled in, so a padding or background chosen meanwhile stays.
  private fillIn(changes: Partial<EditorProject>): void {
    const now = this.project.get();
    const start = this.fresh ?? now;
    const kept = Object.fromEntries(
      Object.entries(changes).filter(([key]) => now[key as keyof EditorProject] === start[key as keyof EditorProject]),
    ) as Partial<EditorProject>;
    if (Object.keys(kept).length > 0) this.project.patch(kept);
  }

  private update(changes: Partial<KeeperStatus>): void {
    this.status = { ...this.status, ...changes };
    if (!this.disposed) this.onStatus(this.status);
  }

  // What the editor learns about the capture as its media loads.
  captureInfo(info: CaptureInfo): void {
    this.info = { ...this.info, ...info };
    if (!this.status.isLoading && !this.status.isProjectLoaded) this.runInitialisations();
  }

  private runInitialisations(): void {
    if (this.disposed) return;
    const { videoHeight, captureMode, sourceDuration } = this.info;
    if (!this.initialised.cursor && videoHeight) {
      this.initialised.cursor = true;
      this.fillIn({ cursorSize: scaleSizeForVideoHeight(videoHeight, 64) });
    }
    if (!this.initialised.area && captureMode != null) {
      this.initialised.area = true;
      // A flat frame would hide a background the user has just picked.
      if (isAreaCapture(captureMode) && !this.frameStyled()) this.fillIn({ padding: 0, borderRadius: 0, canvasAspectRatio: 'auto' });
    }
    if (!this.initialised.keystrokes && sourceDuration && sourceDuration > 0) {
      this.initialised.keystrokes = true;
      void this.deps.keystrokeText(this.recordingId, sourceDuration, videoHeight || null).then((textSegments) => {
        // Texts the user added meanwhile stay beside the keystrokes.
        if (!this.disposed) this.project.patch({ textSegments: [...this.project.get().textSegments, ...textSegments] });
      });
    }
  }

  // Called with the state before and after every write of the project.
  projectChanged(previous: EditorProject, next: EditorProject): void {
    if (this.disposed || !this.status.savingEnabled) return;
    if (storedValuesDiffer(previous, next)) this.scheduleSave();
    this.watchVisuals(next);
  }

  private scheduleSave(): void {
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      if (!this.disposed) void this.save();
    }, SAVE_DEBOUNCE_MS);
  }

  private watchVisuals(project: EditorProject): void {
    const fingerprint = visualFingerprint(project);
    if (fingerprint === this.lastFingerprint) return;
    this.lastFingerprint = fingerprint;
    if (this.thumbnailTimer !== null) clearTimeout(this.thumbnailTimer);
    this.thumbnailTimer = setTimeout(() => {
      this.thumbnailTimer = null;
      if (this.disposed) return;
      const doc = buildDocument(this.project.get());
      this.deps
        .renderThumbnail(this.videoPath, styledThumbnailPath(this.videoPath), doc, captureFolderOf(this.videoPath))
        .catch((error: unknown) => console.warn('Failed to regenerate styled thumbnail:', error));
    }, THUMBNAIL_DELAY_MS);
  }

  // One save; false when the write failed.
  async save(): Promise<boolean> {
    while (this.writing) await this.writing.catch(() => undefined);
    if (this.disposed || !this.status.savingEnabled) return true;
    const project = this.project.get();
    if (project.mainVideoSegments.length === 0) return true;
    const text = serializeDocument(project);
    if (text === this.lastSavedText) return true;
    const write = this.deps.files.writeText(this.path, text);
    this.writing = write;
    try {
      await write;
      this.lastSavedText = text;
      if (this.status.notice === 'saveFailed') this.update({ notice: null });
      return true;
    } catch (error) {
      this.deps.reportError(error, 'v2_project_save', { recordingId: this.recordingId });
      this.update({ notice: 'saveFailed' });
      return false;
    } finally {
      if (this.writing === write) this.writing = null;
    }
  }

  // Focus loss: the pending change goes out now.
  flush(): Promise<boolean> {
    this.cancelSaveTimer();
    if (!this.status.savingEnabled) return Promise.resolve(true);
    return this.save();
  }

  // The first close request saves, for at most 3 s; requests meanwhile are
  // refused. A save that failed or did not finish asks the user first.
  async requestClose(): Promise<CloseDecision> {
    if (this.closing) return 'refuse';
    this.closing = true;
    this.cancelSaveTimer();
    if (!this.status.savingEnabled) return 'close';
    let timer: ReturnType<typeof setTimeout> | undefined;
    const limit = new Promise<CloseDecision>((resolve) => {
      timer = setTimeout(() => resolve('warn'), CLOSE_FLUSH_LIMIT_MS);
    });
    const saved = this.save().then((ok): CloseDecision => (ok ? 'close' : 'warn'));
    const decision = await Promise.race([saved, limit]);
    clearTimeout(timer);
    return decision;
  }

  // The user chose to keep the window after the warning.
  closeCancelled(): void {
    this.closing = false;
  }

  private cancelSaveTimer(): void {
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = null;
  }

  dispose(): void {
    this.disposed = true;
    this.cancelSaveTimer();
    if (this.thumbnailTimer !== null) clearTimeout(this.thumbnailTimer);
    this.thumbnailTimer = null;
  }
}
