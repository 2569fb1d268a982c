// The library screen's life against a command layer of the test's own: loads that
// overtake each other, one duration and one thumbnail attempt per capture, and the
// card actions with their failures.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LibraryController, type LibraryDeps } from './libraryController';
import type { RecordingEntry } from './libraryFormat';

const ID = '2024-05-01_09-30-12,_Screen';

function entry(id: string, extra: Partial<RecordingEntry> = {}): RecordingEntry {
  return {
    id,
    file_path: `/rec/${id}/recording.mp4`,
    created_at: '2024-05-01T09:30:12Z',
    duration: 0,
    file_size: 1000,
    thumbnail_path: null,
    status: 'ready',
    ...extra,
  } as RecordingEntry;
}

// A promise the test settles when it chooses.
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(lists: (RecordingEntry[] | Promise<RecordingEntry[]>)[], over: Partial<LibraryDeps['commands']> = {}) {
  const calls: string[] = [];
  const alerts: string[] = [];
  const reports: string[] = [];
  const folderFailures: unknown[] = [];
  let listCall = 0;
  const styled = vi.fn(async (_video: string) => false);
  const plain = vi.fn(async (id: string) => `/rec/${id}/thumbnail.jpg`);
  const deps: LibraryDeps = {
    commands: {
      listRecordings: async () => {
        calls.push('list');
        return lists[Math.min(listCall++, lists.length - 1)] ?? [];
      },
      duration: async (id) => {
        calls.push(`duration ${id}`);
        return 12.5;
      },
      cursorData: async () => ({ metadata: { editor_version: 'v2' } }),
      showEditor: async (id, path, title) => void calls.push(`editor ${id} ${path} ${title}`),
      rename: async (id, name) => void calls.push(`rename ${id} ${name}`),
      remove: async (id) => void calls.push(`delete ${id}`),
      openFolder: async (id) => void calls.push(`folder ${id}`),
      ...over,
    },
    thumbnails: { styled, plain },
    notify: { alert: (text) => void alerts.push(text), openFolderFailed: (e) => void folderFailures.push(e) },
    usage: { click: () => undefined, clickCard: () => undefined, openDialog: () => undefined, closeDialog: () => undefined },
    reportError: (_e, context) => void reports.push(context),
    reportWarning: (_m, context) => void reports.push(context),
    t: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
  };
  const library = new LibraryController(deps);
  return { library, calls, alerts, reports, folderFailures, styled, plain };
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('listing', () => {
  it('shows the list, then one thumbnail per capture, and never tries a capture twice', async () => {
    const failed = entry('b', { status: 'failed' });
    // The core lists a thumbnail once its file is there.
    const made = new Set<string>();
    const s = setup([], {
      listRecordings: async () => {
        s.calls.push('list');
        const thumbnail = made.has(ID) ? `/rec/${ID}/thumbnail.jpg` : null;
        return [entry(ID, { thumbnail_path: thumbnail }), failed, entry('c', { thumbnail_path: '/x.jpg' })];
      },
    });
    s.plain.mockImplementation(async (id: string) => {
      made.add(id);
      return `/rec/${id}/thumbnail.jpg`;
    });
    await s.library.load();
    expect(s.library.current()).toMatchObject({ listed: true, loading: false });
    await vi.waitFor(() => expect(s.library.current().recordings[0]?.thumbnail_path).toBe(`/rec/${ID}/thumbnail.jpg`));
    // The reload after the thumbnails finds nothing new to draw.
    await vi.waitFor(() => expect(s.calls.filter((c) => c === 'list')).toHaveLength(2));
    // Nothing is left to try, so no pool starts.
    await s.library.load();
    expect(s.styled).toHaveBeenCalledTimes(1);
    expect(s.plain.mock.calls).toEqual([[ID]]);
  });

  it('keeps the later load when an earlier answer arrives after it', async () => {
    const slow = deferred<RecordingEntry[]>();
    const s = setup([slow.promise, [entry('new', { thumbnail_path: '/t.jpg' })]]);
    const first = s.library.load();
    await s.library.load();
    slow.resolve([entry('old', { thumbnail_path: '/t.jpg' })]);
    await first;
    expect(s.library.current().recordings.map((r) => r.id)).toEqual(['new']);
    expect(s.library.current().loading).toBe(false);
  });

  it('a failed list still ends the loading, with nothing listed', async () => {
    const s = setup([Promise.reject(new Error('core gone'))]);
    await s.library.load();
    expect(s.library.current()).toMatchObject({ listed: true, loading: false, recordings: [] });
    expect(s.reports).toEqual(['load_recordings']);
  });

  it('asks each duration once, and shows 0 when the core cannot tell', async () => {
    const s = setup([[entry(ID)]], { duration: async () => Promise.reject(new Error('no probe')) });
    await s.library.load();
    await Promise.all([s.library.requestDuration(ID), s.library.requestDuration(ID)]);
    expect(s.library.current().durations).toEqual({ [ID]: 0 });
    expect(s.reports).toEqual(['load_recording_duration']);
    expect(s.library.durationOf(entry(ID, { duration: 9 }))).toBe(0);
    expect(s.library.durationOf(entry('other', { duration: 9 }))).toBe(9);
  });
});

describe('opening in the editor', () => {
  it.each([
    ['a capture for this editor', { metadata: { editor_version: 'v2' } }, true],
    ['a capture of another editor', { metadata: { editor_version: 'v1' } }, false],
    ['a capture without metadata', { snapshots: [] }, false],
  ])('%s', async (_what, cursorData, opens) => {
    const s = setup([[entry(ID)]], { cursorData: async () => cursorData });
    await s.library.openEditor(entry(ID));
    const editorCalls = s.calls.filter((c) => c.startsWith('editor'));
    expect(editorCalls).toEqual(
      opens ? [`editor ${ID} /rec/${ID}/recording.mp4 editor.windowTitle {"id":"2024-05-01 09:30:12, Screen"}`] : [],
    );
    expect(s.alerts).toEqual(opens ? [] : ['library.errors.invalidRecording']);
  });

  it('says why when the editor window will not open', async () => {
    const s = setup([[entry(ID)]], { showEditor: async () => Promise.reject('window busy') });
    await s.library.openEditor(entry(ID));
    expect(s.alerts).toEqual(['library.errors.cannotOpenEditor {"error":"window busy"}']);
  });
});

describe('renaming', () => {
  it.each([
    ['a new name renames and reloads', '  Demo take  ', [`rename ${ID} Demo take`, 'list'], []],
    ['the shown name unchanged renames nothing', '2024-05-01 09:30:12, Screen', [], []],
    ['an empty name is refused', '   ', [], ['library.errors.enterName']],
  ])('%s', async (_what, text, calls, alerts) => {
    const s = setup([[entry(ID)]]);
    s.library.startRename(entry(ID));
    expect(s.library.current().renameText).toBe('2024-05-01 09:30:12, Screen');
    s.library.setRenameText(text);
    await s.library.confirmRename(true);
    expect(s.calls).toEqual(calls);
    expect(s.alerts).toEqual(alerts);
    expect(s.library.current().renameId).toBe(alerts.length > 0 ? ID : null);
  });

  it('keeps the field open with its text when the core refuses', async () => {
    const s = setup([[entry(ID)]], { rename: async () => Promise.reject('name taken') });
    s.library.startRename(entry(ID));
    s.library.setRenameText('Other');
    await s.library.confirmRename(false);
    expect(s.library.current()).toMatchObject({ renameId: ID, renameText: 'Other' });
    expect(s.alerts).toEqual(['library.errors.renameFailed {"error":"name taken"}']);
  });
});

describe('deleting, playing and the folder', () => {
  it('deletes the asked capture, closes its player and reloads', async () => {
    const s = setup([[entry(ID)], []]);
    await s.library.load();
    s.library.play(entry(ID));
    s.library.askDelete(entry(ID));
    await s.library.confirmDelete();
    expect(s.calls).toContain(`delete ${ID}`);
    expect(s.library.current()).toMatchObject({ deleteId: null, playingId: null });
    await vi.waitFor(() => expect(s.library.current().recordings).toEqual([]));
  });

  it('a delete the core refuses keeps the capture and says why', async () => {
    const s = setup([[entry(ID)]], { remove: async () => Promise.reject('in use') });
    await s.library.load();
    s.library.askDelete(entry(ID));
    await s.library.confirmDelete();
    expect(s.library.current().recordings).toHaveLength(1);
    expect(s.alerts).toEqual(['library.errors.deleteFailed {"error":"in use"}']);
  });

  it('a folder that will not open is a notice, not an alert', async () => {
    const s = setup([[entry(ID)]], { openFolder: async () => Promise.reject(new Error('no file manager')) });
    await s.library.openFolder(entry(ID));
    expect(s.folderFailures).toHaveLength(1);
    expect(s.alerts).toEqual([]);
  });
});
