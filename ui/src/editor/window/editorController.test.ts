// The editor's commands against the page's real cells and a playback, window
// and frame clock of the test's own: the first project and the one automatic
// start as the capture loads, the keys, reset and close with their failures.
import { createStore } from 'jotai';
import { describe, expect, it } from 'vitest';
import type { CloseDecision } from '../document/documentKeeper';
import { projectHistoryStack, projectState, segmentSelection } from '../state/cells';
import { newProjectDefaults } from '../state/project';
import { text, times, video, zoom } from '../testing/fixtures';
import type { TimelineTextSegment } from '../timeline/types';
import { storeProjectAccess } from './coreEditorDeps';
import { EditorController, type EditorLoad, type EditorState } from './editorController';

const CAPTURE = { width: 1920, height: 1080, captureMode: 'screen' };
const SUGGESTION = { start_time: 2, end_time: 4, target_x: 960, target_y: 540, zoom_level: 1.5 };

// Everything in, for a capture of 10 s with no stored document.
function loadedCapture(over: Partial<EditorLoad> = {}): EditorLoad {
  return {
    cursorLoading: false, documentLoading: false, projectLoaded: false, suggestionsDone: true, suggestions: [SUGGESTION],
    sourceDuration: 10, capture: CAPTURE, hasVideo: true, mediaReady: true, ...over,
  };
}

function setup(over: { close?: () => Promise<CloseDecision>; keystrokes?: () => Promise<TimelineTextSegment[]>; destroy?: () => Promise<void> } = {}) {
  const store = createStore();
  const calls: string[] = [];
  const frames: (() => void)[] = [];
  const states: EditorState[] = [];
  const reports: string[] = [];
  let playing = false;
  let playhead = 0;
  let closeHandler: (() => Promise<void>) | null = null;
  const editor = new EditorController(
    {
      project: storeProjectAccess(store),
      playback: {
        get playing() {
          return playing;
        },
        toggle: async () => {
          playing = !playing;
          calls.push('toggle');
        },
        start: async () => {
          playing = true;
          calls.push('start');
        },
        stop: () => {
          playing = false;
          calls.push('stop');
        },
      },
      window: {
        requestClose: over.close ?? (async () => 'close'),
        closeCancelled: () => void calls.push('closeCancelled'),
        destroy: over.destroy ?? (async () => void calls.push('destroy')),
        onCloseRequested: (handler) => {
          closeHandler = handler;
          return () => (closeHandler = null);
        },
      },
      timelineTime: () => playhead,
      moveToStart: (first) => void calls.push(`moveToStart ${first?.sourceStart}`),
      keystrokeOverlays: over.keystrokes ?? (async () => [text(1, 2, 'Ctrl+S')]),
      nextFrame: (run) => void frames.push(run),
      click: (id) => void calls.push(`click ${id}`),
      reportError: (_error, context) => void reports.push(context),
    },
    (s) => void states.push(s),
  );
  const runFrames = () => {
    while (frames.length > 0) frames.shift()!();
  };
  return {
    store, editor, calls, frames, states, reports, runFrames,
    setPlayhead: (t: number) => (playhead = t),
    requestClose: () => closeHandler!(),
    project: () => store.get(projectState),
  };
}

// A project of two video segments, a text and a zoom, as a stored document gives it.
function withProject(t: ReturnType<typeof setup>) {
  const a = video(0, 4);
  const b = video(4, 10);
  t.store.set(projectState, { ...newProjectDefaults('screen'), mainVideoSegments: [a, b], textSegments: [text(1, 3)], zoomSegments: [zoom(5, 7)] });
  return { a, b };
}

describe('the first project', () => {
  it('is built once, when the capture, its suggestions and its length are all known', () => {
    const t = setup();
    t.editor.loaded(loadedCapture({ suggestionsDone: false, suggestions: [] }));
    t.editor.loaded(loadedCapture({ sourceDuration: 0 }));
    t.editor.loaded(loadedCapture({ capture: null }));
    expect(t.project().mainVideoSegments).toEqual([]);

    t.editor.loaded(loadedCapture());
    expect(times(t.project().mainVideoSegments)).toEqual([[0, 10]]);
    expect(times(t.project().zoomSegments)).toEqual([[2, 4]]);
    expect(t.calls).toContain('moveToStart 0');

    // The history starts over from what is on screen: one entry, after the view drew it.
    t.runFrames();
    const history = t.store.get(projectHistoryStack);
    expect(history.stack).toHaveLength(1);
    expect(history.stack[0]!.mainVideoSegments).toEqual(t.project().mainVideoSegments);

    // A lane emptied later is the user's edit, not a missing project.
    t.store.set(projectState, { ...t.project(), mainVideoSegments: [] });
    t.editor.loaded(loadedCapture());
    expect(t.project().mainVideoSegments).toEqual([]);
  });

  it('is not built over a stored document, whose history starts over instead', () => {
    const t = setup();
    t.editor.loaded(loadedCapture({ documentLoading: true }));
    withProject(t);
    t.editor.loaded(loadedCapture({ projectLoaded: true }));
    expect(t.project().mainVideoSegments).toHaveLength(2);
    expect(t.calls.filter((c) => c.startsWith('moveToStart'))).toEqual([]);
    t.runFrames();
    expect(t.store.get(projectHistoryStack).stack).toHaveLength(1);
  });
});

describe('the automatic start', () => {
  it('starts playback once, a frame after everything is in', () => {
    const t = setup();
    t.editor.loaded(loadedCapture({ mediaReady: false }));
    t.runFrames();
    expect(t.calls).not.toContain('start');
    t.editor.loaded(loadedCapture());
    t.runFrames();
    expect(t.calls.filter((c) => c === 'start')).toHaveLength(1);
    t.editor.key({ code: 'Space' });
    t.editor.loaded(loadedCapture());
    t.runFrames();
    expect(t.calls.filter((c) => c === 'start')).toHaveLength(1);
  });

  it.each([
    ['before the frame', (t: ReturnType<typeof setup>) => (t.editor.loaded(loadedCapture()), t.editor.openExport())],
    ['before the capture is in', (t: ReturnType<typeof setup>) => (t.editor.openExport(), t.editor.loaded(loadedCapture()))],
  ])('waits behind an export opened %s, and starts when it closes', (_when, open) => {
    const t = setup();
    open(t);
    t.runFrames();
    expect(t.calls).not.toContain('start');
    expect(t.editor.current().exportOpen).toBe(true);
    t.editor.closeExport();
    t.runFrames();
    expect(t.calls.filter((c) => c === 'start')).toHaveLength(1);
  });
});

describe('the keys', () => {
  it('split at the playhead, keeping a selected segment selected as both halves', () => {
    const t = setup();
    const { a, b } = withProject(t);
    t.store.set(segmentSelection, { video: [b.id], text: [], zoom: [] });
    t.setPlayhead(6);
    expect(t.editor.key({ code: 'KeyC' })).toBe(true);
    const lane = t.project().mainVideoSegments;
    expect(times(lane)).toEqual([[0, 4], [4, 6], [6, 10]]);
    expect(t.store.get(segmentSelection).video).toEqual([lane[1]!.id, lane[2]!.id]);

    // On a cut nothing is split, and the selection stays the same object.
    const selection = t.store.get(segmentSelection);
    t.setPlayhead(4);
    t.editor.key({ code: 'KeyC' });
    expect(t.project().mainVideoSegments).toBe(lane);
    expect(t.store.get(segmentSelection)).toBe(selection);
    expect(lane[0]!.id).toBe(a.id);
  });

  it('delete the selection, clear it, select all, and toggle playback', () => {
    const t = setup();
    const { a, b } = withProject(t);
    const p = t.project();
    t.editor.key({ code: 'KeyA', ctrlKey: true });
    expect(t.store.get(segmentSelection)).toEqual({ video: [a.id, b.id], text: [p.textSegments[0]!.id], zoom: [p.zoomSegments[0]!.id] });
    t.editor.key({ code: 'Escape' });
    expect(t.store.get(segmentSelection)).toEqual({ video: [], text: [], zoom: [] });

    t.store.set(segmentSelection, { video: [a.id], text: [], zoom: [p.zoomSegments[0]!.id] });
    t.editor.key({ code: 'Backspace' });
    expect(times(t.project().mainVideoSegments)).toEqual([[0, 6]]);
    expect(t.project().zoomSegments).toEqual([]);
    expect(t.store.get(segmentSelection)).toEqual({ video: [], text: [], zoom: [] });

    t.editor.key({ code: 'Space' });
    expect(t.calls).toEqual(['toggle']);
  });

  it('leave keys typed into a field, and others, to the page', () => {
    const t = setup();
    withProject(t);
    const before = t.project();
    expect(t.editor.key({ code: 'KeyC', target: { tagName: 'input' } as unknown as EventTarget })).toBe(false);
    expect(t.editor.key({ code: 'KeyA' })).toBe(false);
    expect(t.editor.key({ code: 'KeyQ' })).toBe(false);
    expect(t.project()).toBe(before);
  });
});

describe('reset', () => {
  it('stops playback, then gives back the first project with the keystrokes, a cleared selection and a seek to the start', async () => {
    const t = setup();
    t.editor.loaded(loadedCapture({ projectLoaded: true }));
    const { a } = withProject(t);
    t.store.set(projectState, { ...t.project(), backgroundBlur: newProjectDefaults('screen').backgroundBlur + 7 });
    t.store.set(segmentSelection, { video: [a.id], text: [], zoom: [] });
    t.editor.askReset();
    expect(t.calls).toEqual(['click button_reset_v2', 'stop']);
    expect(t.editor.current().resetOpen).toBe(true);

    await t.editor.confirmReset();
    const p = t.project();
    expect(times(p.mainVideoSegments)).toEqual([[0, 10]]);
    expect(times(p.zoomSegments)).toEqual([[2, 4]]);
    expect(p.textSegments.map((s) => s.content)).toEqual(['Ctrl+S']);
    expect(p.backgroundBlur).toBe(newProjectDefaults('screen').backgroundBlur);
    expect(t.store.get(segmentSelection)).toEqual({ video: [], text: [], zoom: [] });
    expect(t.editor.takePendingSeek()).toBe(0);
    expect(t.editor.takePendingSeek()).toBeNull();
    expect(t.editor.current().resetOpen).toBe(false);
    t.runFrames();
    expect(t.store.get(projectHistoryStack).stack).toHaveLength(1);
  });

  it('that fails leaves the project as it was, reports, and closes the dialog', async () => {
    const t = setup({ keystrokes: async () => Promise.reject(new Error('keyboard data unreadable')) });
    t.editor.loaded(loadedCapture({ projectLoaded: true }));
    withProject(t);
    const before = t.project();
    t.editor.askReset();
    await t.editor.confirmReset();
    expect(t.project()).toBe(before);
    expect(t.reports).toEqual(['v2_project_reset']);
    expect(t.editor.takePendingSeek()).toBeNull();
    expect(t.editor.current().resetOpen).toBe(false);
  });
});

describe('a close request', () => {
  it.each<[CloseDecision, string[], boolean]>([
    ['close', ['destroy'], false],
    ['warn', [], true],
    ['refuse', [], false],
  ])('answered %s', async (decision, calls, warned) => {
    const t = setup({ close: async () => decision });
    const stop = t.editor.listenForClose();
    await t.requestClose();
    expect(t.calls).toEqual(calls);
    expect(t.editor.current().closeWarning).toBe(warned);
    stop();
  });

  it('warned about can be taken back, or forced; a window that will not go is logged, not thrown', async () => {
    const t = setup({ close: async () => 'warn', destroy: async () => Promise.reject(new Error('gone')) });
    t.editor.listenForClose();
    await t.requestClose();
    t.editor.keepEditing();
    expect(t.calls).toEqual(['closeCancelled']);
    expect(t.editor.current().closeWarning).toBe(false);
    await expect(t.editor.closeNow()).resolves.toBeUndefined();
  });
});
