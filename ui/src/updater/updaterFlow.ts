// The update flow of one page, apart from React: the hook (useUpdater) holds one
// and re-renders on its changes. Its outside world comes in as `UpdaterDeps`, so
// the flow runs the same under test.
import type { UpdateDescription } from '../shell/commandAnswers';
import {
  isForceUpdate,
  minimumVersion,
  progressAfter,
  recheckDecision,
  type DownloadEvent,
  type UpdateProgress,
} from './updaterRules';

export type UpdateStatus = 'idle' | 'checking' | 'available' | 'up-to-date' | 'downloading' | 'ready' | 'error';

// What the core's check answers for a newer, signed version.
export type { UpdateDescription };

export interface UpdaterState {
  status: UpdateStatus;
  availableVersion: string | null;
  isForceUpdate: boolean;
  releaseNotes: string | null;
  progress: UpdateProgress | null;
  error: string | null;
}

export interface DownloadChannel {
  id: number;
  ready(): Promise<void>;
  until(matches: (e: DownloadEvent) => boolean, ms: number): Promise<boolean>;
  close(): void;
}

export interface UpdaterDeps {
  check(): Promise<UpdateDescription | null>;
  runningVersion(): Promise<string>;
  downloadAndInstall(rid: number, channelId: number): Promise<void>;
  restart(): Promise<void>;
  openChannel(onEvent: (e: DownloadEvent) => void): DownloadChannel;
  report(error: unknown, context: string): void;
}

export const INITIAL_UPDATER_STATE: UpdaterState = {
  status: 'idle',
  availableVersion: null,
  isForceUpdate: false,
  releaseNotes: null,
  progress: null,
  error: null,
};

// How long the flow waits, after the download call returned, for the channel's
// last message (the two travel on different connections).
const FINISHED_WAIT_MS = 2000;

function messageOf(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

export class UpdaterFlow {
  private state: UpdaterState = INITIAL_UPDATER_STATE;
  private update: UpdateDescription | null = null;
  private lastCheck = 0;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: UpdaterDeps) {}

  snapshot = (): UpdaterState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  checkForUpdate = async (): Promise<void> => {
    console.log('[Updater] Checking for updates...');
    this.lastCheck = Date.now();
    this.set({ status: 'checking', error: null, progress: null });
    try {
      const found = await this.deps.check();
      if (!found) {
        console.log('[Updater] App is up to date');
        this.set({ status: 'up-to-date', availableVersion: null, isForceUpdate: false, releaseNotes: null });
        return;
      }
      const notes = found.body ?? null;
      const minVersion = minimumVersion(notes);
      const currentVersion = minVersion ? await this.deps.runningVersion() : found.currentVersion;
      const forceUpdate = isForceUpdate(notes, currentVersion);
      console.log('[Updater] Update available:', { version: found.version, forceUpdate, minVersion, currentVersion });
      this.update = found;
      this.set({ status: 'available', availableVersion: found.version, isForceUpdate: forceUpdate, releaseNotes: notes });
    } catch (err) {
      console.error('[Updater] Check failed:', err);
      this.deps.report(err, 'updater_check');
      this.set({ status: 'error', error: messageOf(err) });
    }
  };

  downloadAndInstall = async (): Promise<void> => {
    const target = this.update;
    if (!target) {
      this.set({ error: 'No update available' });
      return;
    }
    this.set({ status: 'downloading', progress: { downloaded: 0, total: null, percent: 0 }, error: null });
    const channel = this.deps.openChannel((e) => this.set({ progress: progressAfter(this.state.progress, e) }));
    try {
      await channel.ready();
      await this.deps.downloadAndInstall(target.rid, channel.id);
      await channel.until((e) => e.event === 'Finished', FINISHED_WAIT_MS);
      this.set({ status: 'ready' });
    } catch (err) {
      console.error('[Updater] Download failed:', err);
      this.deps.report(err, 'updater_download');
      this.set({ status: 'error', error: messageOf(err) });
    } finally {
      channel.close();
    }
  };

  restartApp = async (): Promise<void> => {
    try {
      await this.deps.restart();
    } catch (err) {
      console.error('[Updater] Relaunch failed:', err);
      this.deps.report(err, 'updater_relaunch');
      this.set({ error: messageOf(err) });
    }
  };

  // The page came back (focus, or the document became visible): check again at
  // most once an hour.
  onReturn = (): void => {
    const decision = recheckDecision(Date.now(), this.lastCheck);
    if (!decision.check) {
      console.log(`[Updater] Skipping check (last check ${decision.elapsedSeconds}s ago)`);
      return;
    }
    void this.checkForUpdate();
  };

  // Listens for the page's returns until the returned function is called.
  watchReturns(win: EventTarget, doc: EventTarget & { visibilityState: string }): () => void {
    const onVisibility = () => {
      if (doc.visibilityState === 'visible') this.onReturn();
    };
    win.addEventListener('focus', this.onReturn);
    doc.addEventListener('visibilitychange', onVisibility);
    return () => {
      win.removeEventListener('focus', this.onReturn);
      doc.removeEventListener('visibilitychange', onVisibility);
    };
  }

  private set(patch: Partial<UpdaterState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}
