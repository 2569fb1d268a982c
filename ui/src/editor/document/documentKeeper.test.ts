// The keeper's timing against a fake command layer: which commands run, when,
// and what ends up written or renamed.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newProjectDefaults, type EditorProject } from '../state/project';
import { createVideoSegment } from '../timeline/segments';
import { serializeDocument } from './editorDocument';
import { DocumentKeeper, type KeeperDeps, type KeeperStatus } from './documentKeeper';

const VIDEO = '/rec/cap/recording.mp4';
const DOC = '/rec/cap/v2-project.json';

interface Fake {
  files: Map<string, string | 'unreadable'>;
  calls: string[];
  writeHangs: boolean;
  writeFails: boolean;
  renameFails: boolean;
}

function setup(initial: Record<string, string | 'unreadable'> = {}) {
  const fake: Fake = { files: new Map(Object.entries(initial)), calls: [], writeHangs: false, writeFails: false, renameFails: false };
  let project: EditorProject = newProjectDefaults(null, 'macos-006');
  const listeners: ((a: EditorProject, b: EditorProject) => void)[] = [];
  const set = (next: EditorProject) => {
    const before = project;
    project = next;
    listeners.forEach((l) => l(before, next));
  };
  const thumbnails: unknown[] = [];
  const reports: string[] = [];
  const extras: unknown[] = [];
  const deps: KeeperDeps = {
    files: {
      readText: async (path) => {
        fake.calls.push(`read ${path}`);
        const f = fake.files.get(path);
        if (f === undefined || f === 'unreadable') throw new Error('cannot read');
        return f;
      },
      fileSize: async (path) => {
        fake.calls.push(`size ${path}`);
        if (!fake.files.has(path)) throw new Error('absent');
        return 1;
      },
      writeText: (path, content) => {
        fake.calls.push(`write ${path}`);
        if (fake.writeHangs) return new Promise(() => undefined);
        if (fake.writeFails) return Promise.reject(new Error('disk gone'));
        fake.files.set(path, content);
        return Promise.resolve();
      },
      rename: async (from, to) => {
        fake.calls.push(`rename ${from} ${to}`);
        if (fake.renameFails) throw new Error('busy');
        fake.files.set(to, fake.files.get(from)!);
        fake.files.delete(from);
      },
    },
    keystrokeText: async () => [{ id: 'keyboard-0', startTime: 0, endTime: 1, enabled: true, content: 'A' }],
    renderThumbnail: async (_v, path, doc) => {
      thumbnails.push({ path, doc });
    },
    reportError: (_e, context, extra) => {
      reports.push(context);
      extras.push(extra);
    },
    now: () => 1700000000123,
  };
  const statuses: KeeperStatus[] = [];
  const keeper = new DocumentKeeper(
    'cap',
    VIDEO,
    {
      get: () => project,
      replace: (p) => set(p),
      patch: (changes) => set({ ...project, ...changes }),
    },
    deps,
    (s) => statuses.push(s),
  );
  listeners.push((a, b) => keeper.projectChanged(a, b));
  return {
    fake, keeper, thumbnails, reports, extras, statuses,
    get project() { return project; },
    set,
    withVideo: () => set({ ...project, mainVideoSegments: [createVideoSegment(0, 5, 0)] }),
    writes: () => fake.calls.filter((c) => c.startsWith('write')).length,
  };
}

const stored = () => {
  const p = { ...newProjectDefaults(null, 'sunset-001'), mainVideoSegments: [createVideoSegment(0, 5, 0)] };
  return serializeDocument(p);
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('loading', () => {
  it('without a document: one read, one size probe, no wait; first written 1.5 s after the segments exist', async () => {
    const t = setup();
    await t.keeper.start();
    expect(t.fake.calls).toEqual([`read ${DOC}`, `size ${DOC}`]);
    expect(t.keeper.current()).toMatchObject({ phase: 'new', isLoading: false, isProjectLoaded: false, savingEnabled: true });
    await vi.advanceTimersByTimeAsync(2000);
    expect(t.writes()).toBe(0); // no video segment yet: nothing is stored
    t.withVideo();
    await vi.advanceTimersByTimeAsync(1499);
    expect(t.writes()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.writes()).toBe(1);
    // A new project has no custom wallpaper, so that one key is left out.
    expect(Object.keys(JSON.parse(t.fake.files.get(DOC) as string))).toHaveLength(26);
  });

  it('reads an unreadable file exactly three times, 300 ms apart, and never writes it', async () => {
    const t = setup({ [DOC]: 'unreadable' });
    const started = t.keeper.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.fake.calls.filter((c) => c.startsWith('read'))).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(299);
    expect(t.fake.calls.filter((c) => c.startsWith('read'))).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.fake.calls.filter((c) => c.startsWith('read'))).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(300);
    await started;
    expect(t.fake.calls.filter((c) => c.startsWith('read'))).toHaveLength(3);
    expect(t.keeper.current()).toMatchObject({ phase: 'unreadable', savingEnabled: false, notice: 'unreadable' });
    expect(t.reports).toEqual(['v2_project_load']);
    t.withVideo();
    t.set({ ...t.project, padding: 3 });
    await vi.advanceTimersByTimeAsync(5000);
    expect(await t.keeper.flush()).toBe(true);
    expect(await t.keeper.requestClose()).toBe('close');
    expect(t.fake.calls.filter((c) => /^(write|rename)/.test(c))).toEqual([]);
    expect(t.thumbnails).toEqual([]);
  });

  it.each([
    ['an empty file', ''],
    ['null', 'null'],
    ['a document without textSegments', '{"videoSegments":[{"id":"v"}],"webcamSegments":[]}'],
  ])('sets aside %s and starts a new project', async (_name, text) => {
    const t = setup({ [DOC]: text });
    await t.keeper.start();
    expect(t.fake.calls).toContain(`rename ${DOC} ${DOC}.corrupt-1700000000123`);
    expect(t.reports).toEqual(['v2_project_parse']);
    expect(t.keeper.current()).toMatchObject({ phase: 'new', isProjectLoaded: false, savingEnabled: true });
    expect(t.project.mainVideoSegments).toEqual([]);
    t.withVideo();
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.fake.files.get(`${DOC}.corrupt-1700000000123`)).toBe(text);
    expect(t.writes()).toBe(1);
  });

  it('neither renames nor loads a document without video; the new project replaces it at the next save', async () => {
    const empty = JSON.stringify({ padding: 4, videoSegments: [], webcamSegments: [], textSegments: [{ id: 't' }] });
    const kept = setup({ [DOC]: empty });
    await kept.keeper.start();
    expect(kept.fake.calls).toEqual([`read ${DOC}`]);
    expect(kept.reports).toEqual([]);
    expect(kept.keeper.current()).toMatchObject({ phase: 'new', isProjectLoaded: false, savingEnabled: true, notice: null });
    expect(kept.project.padding).toBe(8);
    kept.withVideo();
    await vi.advanceTimersByTimeAsync(1500);
    expect(kept.fake.calls.filter((c) => /^(write|rename)/.test(c))).toEqual([`write ${DOC}`]);
    expect(JSON.parse(kept.fake.files.get(DOC) as string).videoSegments).toHaveLength(1);
  });

  it('leaves saving off when a damaged document cannot be set aside', async () => {
    const stuck = setup({ [DOC]: 'garbage' });
    stuck.fake.renameFails = true;
    await stuck.keeper.start();
    expect(stuck.keeper.current()).toMatchObject({ phase: 'new', savingEnabled: false, notice: 'setAsideFailed' });
    stuck.withVideo();
    await vi.advanceTimersByTimeAsync(5000);
    await stuck.keeper.flush();
    expect(stuck.writes()).toBe(0);
    expect(stuck.fake.files.get(DOC)).toBe('garbage');
  });

  it('applies a stored document and closing without changes writes nothing', async () => {
    const text = stored();
    const t = setup({ [DOC]: text });
    await t.keeper.start();
    expect(t.keeper.current()).toMatchObject({ phase: 'loaded', isProjectLoaded: true });
    expect(t.project.selectedWallpaper).toBe('sunset-001');
    await vi.advanceTimersByTimeAsync(3000);
    expect(await t.keeper.requestClose()).toBe('close');
    expect(t.writes()).toBe(0);
    // The thumbnail is drawn once after every load.
    expect(t.thumbnails).toHaveLength(1);
  });

  it('rewrites a loaded document whose text the editor would write differently', async () => {
    const old = JSON.parse(stored());
    delete old.backgroundBlur;
    const t = setup({ [DOC]: JSON.stringify(old, null, 2) });
    await t.keeper.start();
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.writes()).toBe(1);
    expect(t.fake.files.get(DOC)).toContain('"backgroundBlur":0,');
  });

  it('stops without touching the state when the window goes while a read waits', async () => {
    const t = setup({ [DOC]: 'unreadable' });
    void t.keeper.start();
    await vi.advanceTimersByTimeAsync(100);
    t.keeper.dispose();
    await vi.advanceTimersByTimeAsync(2000);
    expect(t.fake.calls.filter((c) => c.startsWith('read'))).toHaveLength(1);
    expect(t.statuses).toEqual([]);
  });
});

describe('crash reports', () => {
  it('name the recording only, never the document\'s path', async () => {
    const unreadable = setup({ [DOC]: 'unreadable' });
    const started = unreadable.keeper.start();
    await vi.advanceTimersByTimeAsync(1000);
    await started;
    const damaged = setup({ [DOC]: '{"videoSegments":' });
    await damaged.keeper.start();
    const failing = setup();
    await failing.keeper.start();
    failing.fake.writeFails = true;
    failing.withVideo();
    await vi.advanceTimersByTimeAsync(1500);
    const all = [unreadable, damaged, failing];
    expect(all.map((t) => t.reports)).toEqual([['v2_project_load'], ['v2_project_parse'], ['v2_project_save']]);
    expect(all.flatMap((t) => t.extras)).toEqual(Array(3).fill({ recordingId: 'cap' }));
  });
});

describe('new-project fill-ins', () => {
  it('scales the cursor to the height, flattens area captures and adds the keystrokes, once each', async () => {
    const t = setup();
    await t.keeper.start();
    t.keeper.captureInfo({ videoHeight: 720, captureMode: 'custom_area', sourceDuration: 5 });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.project).toMatchObject({ cursorSize: 43, padding: 0, borderRadius: 0, canvasAspectRatio: 'auto' });
    expect(t.project.textSegments.map((s) => s.content)).toEqual(['A']);
    t.set({ ...t.project, cursorSize: 100, padding: 5 });
    t.keeper.captureInfo({ videoHeight: 2160, captureMode: 'area', sourceDuration: 6 });
    expect(t.project).toMatchObject({ cursorSize: 100, padding: 5 });
  });

  it('fills in only what the user has not changed while the capture loaded', async () => {
    const t = setup();
    await t.keeper.start();
    // Gradient chosen, the cursor resized and a text added before the capture's
    // size and mode are known: the area capture's flat frame would hide the gradient.
    const start = t.project;
    expect(start.backgroundType).not.toBe('gradient');
    t.set({ ...start, backgroundType: 'gradient', cursorSize: 70, textSegments: [{ id: 'mine', startTime: 2, endTime: 3, enabled: true, content: 'Hi' }] });
    t.keeper.captureInfo({ videoHeight: 720, captureMode: 'area', sourceDuration: 5 });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.project).toMatchObject({ backgroundType: 'gradient', padding: start.padding, borderRadius: start.borderRadius, canvasAspectRatio: start.canvasAspectRatio, cursorSize: 70 });
    expect(t.project.textSegments.map((s) => s.content)).toEqual(['Hi', 'A']);
  });

  it('leaves a loaded document of an area capture as it was stored', async () => {
    const t = setup({ [DOC]: stored() });
    await t.keeper.start();
    t.keeper.captureInfo({ videoHeight: 720, captureMode: 'area', sourceDuration: 5 });
    await vi.advanceTimersByTimeAsync(0);
    expect(t.project).toMatchObject({ padding: 8, borderRadius: 16, cursorSize: 96, textSegments: [] });
  });
});

describe('saving', () => {
  async function loaded() {
    const t = setup({ [DOC]: stored() });
    await t.keeper.start();
    await vi.advanceTimersByTimeAsync(3000);
    return t;
  }

  it('debounces stored changes to one write 1.5 s after the last, and ignores the click animation', async () => {
    const t = await loaded();
    t.set({ ...t.project, clickAnimationType: 'aura' });
    await vi.advanceTimersByTimeAsync(3000);
    expect(t.writes()).toBe(0);
    for (let i = 0; i < 5; i++) {
      t.set({ ...t.project, padding: i });
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(t.writes()).toBe(0);
    await vi.advanceTimersByTimeAsync(500);
    expect(t.writes()).toBe(1);
    expect(JSON.parse(t.fake.files.get(DOC) as string).padding).toBe(4);
  });

  it('flushes at once on focus loss', async () => {
    const t = await loaded();
    t.set({ ...t.project, padding: 2 });
    await t.keeper.flush();
    expect(t.writes()).toBe(1);
    await vi.advanceTimersByTimeAsync(2000);
    expect(t.writes()).toBe(1);
  });

  it('writes one at a time, the newest state last', async () => {
    const t = await loaded();
    let release!: () => void;
    const writeText = t.keeper['deps'].files.writeText;
    const contents: string[] = [];
    t.keeper['deps'].files.writeText = (path, content) => {
      contents.push(content);
      if (contents.length === 1) return new Promise<void>((r) => (release = r));
      return writeText(path, content);
    };
    t.set({ ...t.project, padding: 1 });
    const first = t.keeper.save();
    t.set({ ...t.project, padding: 2 });
    const second = t.keeper.save();
    await vi.advanceTimersByTimeAsync(0);
    expect(contents).toHaveLength(1);
    release();
    await Promise.all([first, second]);
    expect(contents.map((c) => JSON.parse(c).padding)).toEqual([1, 2]);
  });

  it('shows a failed write and tries again at the next change', async () => {
    const t = await loaded();
    t.fake.writeFails = true;
    t.set({ ...t.project, padding: 1 });
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.keeper.current().notice).toBe('saveFailed');
    expect(t.reports).toEqual(['v2_project_save']);
    t.fake.writeFails = false;
    t.set({ ...t.project, padding: 2 });
    await vi.advanceTimersByTimeAsync(1500);
    expect(t.keeper.current().notice).toBeNull();
    expect(JSON.parse(t.fake.files.get(DOC) as string).padding).toBe(2);
  });

  it('redraws the thumbnail 1 s after the last visual change only', async () => {
    const t = await loaded();
    t.thumbnails.length = 0;
    t.set({ ...t.project, cursorSize: 50 });
    await vi.advanceTimersByTimeAsync(2000);
    expect(t.thumbnails).toHaveLength(0);
    t.set({ ...t.project, padding: 1 });
    await vi.advanceTimersByTimeAsync(600);
    t.set({ ...t.project, customWallpaperPath: 'backgrounds/x.png' });
    await vi.advanceTimersByTimeAsync(999);
    expect(t.thumbnails).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.thumbnails).toHaveLength(1);
    expect(t.thumbnails[0]).toMatchObject({ path: '/rec/cap/thumbnail.jpg', doc: { padding: 1, customWallpaperPath: 'backgrounds/x.png' } });
  });
});

describe('closing', () => {
  it('saves on the first close request; refuses others meanwhile; warns when the write hangs past 3 s', async () => {
    const t = setup({ [DOC]: stored() });
    await t.keeper.start();
    t.fake.writeHangs = true;
    t.set({ ...t.project, padding: 1 });
    const first = t.keeper.requestClose();
    expect(t.writes()).toBe(1);
    expect(await t.keeper.requestClose()).toBe('refuse');
    await vi.advanceTimersByTimeAsync(2999);
    let decided: string | null = null;
    void first.then((d) => (decided = d));
    await vi.advanceTimersByTimeAsync(0);
    expect(decided).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(decided).toBe('warn');
    expect(await t.keeper.requestClose()).toBe('refuse');
    t.keeper.closeCancelled();
    expect(t.keeper.requestClose()).toBeInstanceOf(Promise);
  });

  it('warns when the closing write fails and closes when it succeeds', async () => {
    const failing = setup({ [DOC]: stored() });
    await failing.keeper.start();
    failing.fake.writeFails = true;
    failing.set({ ...failing.project, padding: 1 });
    expect(await failing.keeper.requestClose()).toBe('warn');

    const fine = setup({ [DOC]: stored() });
    await fine.keeper.start();
    fine.set({ ...fine.project, padding: 1 });
    expect(await fine.keeper.requestClose()).toBe('close');
    expect(fine.writes()).toBe(1);
  });

  it('cancels pending timers without saving when torn down', async () => {
    const t = setup({ [DOC]: stored() });
    await t.keeper.start();
    t.set({ ...t.project, padding: 1 });
    t.keeper.dispose();
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.writes()).toBe(0);
    expect(t.thumbnails).toHaveLength(0);
  });
});
