import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UpdaterFlow, type DownloadChannel, type UpdateDescription, type UpdaterDeps } from './updaterFlow';
import { isForceUpdate, isVersionLower, progressAfter, type DownloadEvent, type UpdateProgress } from './updaterRules';

describe('update rules', () => {
  it('compares versions part by part as numbers', () => {
    const cases: [string, string, boolean][] = [
      ['1.0.6', '1.0.10', true],
      ['1.0.10', '1.0.6', false],
      ['1.0', '1.0.0', false],
      ['1.0', '1.0.1', true],
      ['1.0.6', '1.0.6', false],
      ['1.x.0', '1.0.1', true], // the part that is no number ties, the next one decides
    ];
    for (const [a, b, lower] of cases) expect(isVersionLower(a, b), `${a} < ${b}`).toBe(lower);
  });

  it('makes an update mandatory by the marker or a minimum version above the running one', () => {
    const cases: [string | null, boolean][] = [
      ['Fixes [Force] now', true],
      ['!(1.0.6) fixes', false],
      ['fixes !(1.0.7)', true],
      ['!(1.1) fixes', false],
      ['!(1.0.5) then !(1.0.9)', false], // the first marker counts
      ['', false],
      [null, false],
    ];
    for (const [notes, force] of cases) expect(isForceUpdate(notes, '1.0.6'), String(notes)).toBe(force);
  });

  it('counts progress, with 0 % throughout when no length is known', () => {
    const run = (events: DownloadEvent[]) => {
      const seen: UpdateProgress[] = [];
      let p: UpdateProgress | null = null;
      for (const e of events) seen.push((p = progressAfter(p, e)));
      return seen;
    };
    const chunks: DownloadEvent[] = [
      { event: 'Progress', data: { chunkLength: 100 } },
      { event: 'Progress', data: { chunkLength: 233 } },
      { event: 'Finished' },
    ];
    expect(run([{ event: 'Started', data: { contentLength: 1000 } }, ...chunks]).map((p) => p.percent)).toEqual([
      0, 10, 33, 100,
    ]);
    const unknown = run([{ event: 'Started', data: { contentLength: null } }, ...chunks]);
    expect(unknown.map((p) => p.percent)).toEqual([0, 0, 0, 100]);
    expect(unknown.at(-1)).toEqual({ downloaded: 333, total: null, percent: 100 });
  });
});

const NEWER: UpdateDescription = {
  rid: 7,
  currentVersion: '1.0.6',
  version: '1.0.7',
  date: null,
  body: 'Fixes !(1.0.7)',
  rawJson: {},
};

// A page's outside world: the core's answers are set per test; channel events are
// sent by the test while the download call is pending.
function fakeDeps() {
  let emit: (e: DownloadEvent) => void = () => {};
  let finishDownload: (err?: unknown) => void = () => {};
  const deps = {
    check: vi.fn<UpdaterDeps['check']>(async () => NEWER),
    runningVersion: vi.fn(async () => '1.0.6'),
    downloadAndInstall: vi.fn(
      () => new Promise<void>((resolve, reject) => (finishDownload = (err) => (err ? reject(err) : resolve()))),
    ),
    restart: vi.fn(async () => {}),
    report: vi.fn(),
    openChannel: (onEvent: (e: DownloadEvent) => void): DownloadChannel => {
      const seen: DownloadEvent[] = [];
      emit = (e) => {
        seen.push(e);
        onEvent(e);
      };
      return {
        id: 42,
        ready: async () => {},
        until: async (m) => seen.some(m),
        close: () => {},
      };
    },
  };
  return { deps, emit: (e: DownloadEvent) => emit(e), finishDownload: (err?: unknown) => finishDownload(err) };
}

describe('UpdaterFlow', () => {
  let logs: string[];
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
    logs = [];
    vi.spyOn(console, 'log').mockImplementation((...a: unknown[]) => void logs.push(a.map(String).join(' ')));
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('offers a newer version, mandatory by its minimum-version marker', async () => {
    const { deps } = fakeDeps();
    const flow = new UpdaterFlow(deps);
    const seen: string[] = [];
    flow.subscribe(() => seen.push(flow.snapshot().status));
    await flow.checkForUpdate();
    expect(seen).toEqual(['checking', 'available']);
    expect(flow.snapshot()).toMatchObject({ availableVersion: '1.0.7', isForceUpdate: true, releaseNotes: 'Fixes !(1.0.7)' });
    expect(deps.runningVersion).toHaveBeenCalledOnce();
    expect(console.log).toHaveBeenCalledWith('[Updater] Update available:', {
      version: '1.0.7',
      forceUpdate: true,
      minVersion: '1.0.7',
      currentVersion: '1.0.6',
    });

    deps.check.mockResolvedValueOnce(null);
    await flow.checkForUpdate();
    expect(flow.snapshot()).toMatchObject({ status: 'up-to-date', availableVersion: null, isForceUpdate: false });
    expect(logs).toContain('[Updater] App is up to date');
  });

  it('keeps a failed check as its message and reports it', async () => {
    const { deps } = fakeDeps();
    deps.check.mockRejectedValueOnce(new Error('The signed version does not match the manifest version'));
    const flow = new UpdaterFlow(deps);
    await flow.checkForUpdate();
    expect(flow.snapshot()).toMatchObject({
      status: 'error',
      error: 'The signed version does not match the manifest version',
    });
    expect(deps.report).toHaveBeenCalledWith(expect.any(Error), 'updater_check');
  });

  it('re-checks on return only once an hour has passed since the last check began', async () => {
    const { deps } = fakeDeps();
    const flow = new UpdaterFlow(deps);
    const win = new EventTarget();
    const doc = Object.assign(new EventTarget(), { visibilityState: 'visible' });
    const stop = flow.watchReturns(win, doc);
    await flow.checkForUpdate();

    vi.advanceTimersByTime(10 * 60_000);
    win.dispatchEvent(new Event('blur'));
    win.dispatchEvent(new Event('focus'));
    expect(deps.check).toHaveBeenCalledTimes(1);
    expect(logs).toContain('[Updater] Skipping check (last check 600s ago)');

    vi.advanceTimersByTime(51 * 60_000);
    doc.visibilityState = 'hidden';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(deps.check).toHaveBeenCalledTimes(1);
    doc.visibilityState = 'visible';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(deps.check).toHaveBeenCalledTimes(2);

    stop();
    vi.advanceTimersByTime(2 * 3_600_000);
    win.dispatchEvent(new Event('focus'));
    expect(deps.check).toHaveBeenCalledTimes(2);
  });

  it('downloads with progress, and is ready once the call and its last event are in', async () => {
    const { deps, emit, finishDownload } = fakeDeps();
    const flow = new UpdaterFlow(deps);
    await flow.downloadAndInstall();
    expect(flow.snapshot()).toMatchObject({ status: 'idle', error: 'No update available' });

    await flow.checkForUpdate();
    const done = flow.downloadAndInstall();
    expect(flow.snapshot()).toMatchObject({ status: 'downloading', progress: { downloaded: 0, total: null, percent: 0 } });
    await vi.waitFor(() => expect(deps.downloadAndInstall).toHaveBeenCalledWith(7, 42));
    emit({ event: 'Started', data: { contentLength: 400 } });
    emit({ event: 'Progress', data: { chunkLength: 100 } });
    expect(flow.snapshot().progress).toEqual({ downloaded: 100, total: 400, percent: 25 });
    emit({ event: 'Progress', data: { chunkLength: 300 } });
    emit({ event: 'Finished' });
    finishDownload();
    await done;
    expect(flow.snapshot()).toMatchObject({ status: 'ready', progress: { downloaded: 400, percent: 100 } });
  });

  it('ends a failed download in "error" and a failed restart with its message only', async () => {
    const { deps, finishDownload } = fakeDeps();
    const flow = new UpdaterFlow(deps);
    await flow.checkForUpdate();
    const done = flow.downloadAndInstall();
    await vi.waitFor(() => expect(deps.downloadAndInstall).toHaveBeenCalled());
    finishDownload(new Error('The signature verification failed'));
    await done;
    expect(flow.snapshot()).toMatchObject({ status: 'error', error: 'The signature verification failed' });
    expect(deps.report).toHaveBeenCalledWith(expect.any(Error), 'updater_download');

    await flow.checkForUpdate();
    deps.restart.mockRejectedValueOnce('restart refused');
    await flow.restartApp();
    expect(flow.snapshot()).toMatchObject({ status: 'available', error: 'restart refused' });
    expect(deps.report).toHaveBeenCalledWith('restart refused', 'updater_relaunch');
  });
});
