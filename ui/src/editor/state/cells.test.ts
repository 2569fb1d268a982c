import { createStore } from 'jotai';
import { describe, expect, it } from 'vitest';
import { setPlatformName } from '../platform';
import { video } from '../testing/fixtures';
import { deleteSelection } from '../timeline/edits';
import {
  committedProject,
  gestureControl,
  micAudioOffsetCell,
  microphoneDuration,
  projectFieldCells,
  projectHistory,
  projectPatch,
  projectState,
  pruneSegmentSelection,
  segmentSelection,
  sourceDuration,
  systemAudioDuration,
  systemAudioOffsetCell,
  trackSync,
} from './cells';
import { installGestureBatching } from './gestureBatching';
import { historyKeyAction } from './historyKeys';
import { captureDraw, EDITOR_PROJECT_FIELDS, newProjectDefaults, pickDefaultWallpaper } from './project';
import { trackOffset, trackPositionAt } from './trackOffsets';

function editor() {
  const store = createStore();
  store.set(projectHistory, 'reset');
  store.set(projectState, { ...store.get(projectState) });
  return store;
}
const padding = projectFieldCells.padding;

describe('undo history', () => {
  it('a slider dragged through twenty values is one step back to where it started', () => {
    const store = editor();
    store.set(padding, 8);
    store.set(gestureControl, 'begin');
    for (let v = 10; v < 30; v++) store.set(padding, v);
    expect(store.get(committedProject).padding).toBe(8); // the drag shows live only
    store.set(gestureControl, 'end');
    expect(store.get(padding)).toBe(29);
    store.set(projectHistory, 'undo');
    expect(store.get(padding)).toBe(8);
  });

  it('keeps the last 49 of 60 edits', () => {
    const store = editor();
    for (let v = 1; v <= 60; v++) store.set(padding, v);
    let undos = 0;
    while (store.get(projectHistory).canUndo) {
      store.set(projectHistory, 'undo');
      undos++;
    }
    expect([undos, store.get(padding)]).toEqual([49, 11]);
  });

  it('an auto-repeated undo stops at the oldest state and a new edit drops redo', () => {
    const store = editor();
    store.set(padding, 1);
    store.set(padding, 2);
    for (let k = 0; k < 100; k++) store.set(projectHistory, 'undo');
    expect(store.get(padding)).toBe(8);
    expect(store.get(projectHistory)).toEqual({ canUndo: false, canRedo: true });
    store.set(projectHistory, 'redo');
    expect(store.get(padding)).toBe(1);
    store.set(padding, 5);
    expect(store.get(projectHistory).canRedo).toBe(false);
  });

  it('undo during a gesture commits the drag first, then steps back over it', () => {
    const store = editor();
    store.set(gestureControl, 'begin');
    store.set(padding, 40);
    store.set(projectHistory, 'undo');
    expect(store.get(padding)).toBe(8);
    expect(store.get(gestureControl)).toBe(false);
    store.set(projectHistory, 'redo');
    expect(store.get(padding)).toBe(40);
  });

  it('a composite edit through the patch cell is one step', () => {
    const store = editor();
    const v = [video(0, 5), video(5, 8)];
    store.set(projectPatch, { mainVideoSegments: v, textSegments: [{ id: 't', startTime: 6, endTime: 7, enabled: true, content: 'x' }] });
    store.set(segmentSelection, { video: [v[1]!.id], text: [], zoom: [] });
    store.set(projectPatch, (p) => deleteSelection(p, store.get(segmentSelection)));
    store.set(pruneSegmentSelection);
    expect(store.get(segmentSelection)).toEqual({ video: [], text: [], zoom: [] });
    store.set(projectHistory, 'undo');
    expect(store.get(projectState).mainVideoSegments).toHaveLength(2);
    expect(store.get(projectState).textSegments).toHaveLength(1);
  });
});

describe('gesture listeners', () => {
  const target = (closest: boolean, tagName = 'SPAN', type = '') => ({ tagName, type, closest: () => (closest ? {} : null) });
  function dispatch(on: EventTarget, type: string, t: unknown) {
    const e = new Event(type);
    Object.defineProperty(e, 'target', { value: t });
    on.dispatchEvent(e);
  }

  it.each([
    ['a slider drag', 'pointerdown', target(true), 'pointerup'],
    ['a slider drag cancelled', 'pointerdown', target(true), 'pointercancel'],
    ['a colour pick', 'input', target(false, 'INPUT', 'color'), 'change'],
    ['a colour pick left by blur', 'input', target(false, 'INPUT', 'color'), 'blur'],
  ])('%s begins and ends one gesture', (_, start, t, stop) => {
    const doc = new EventTarget();
    const win = new EventTarget();
    const actions: string[] = [];
    const remove = installGestureBatching((a) => actions.push(a), doc as Document, win as unknown as Window);
    dispatch(doc, 'pointerdown', target(false)); // outside any slider
    dispatch(doc, start, t);
    dispatch(stop === 'change' ? doc : win, stop, t);
    expect(actions).toEqual(['begin', 'end']);
    remove();
    expect(actions.at(-1)).toBe('end'); // unmounting ends whatever is open
  });
});

describe('history keys', () => {
  const key = (k: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }>, tagName = 'DIV', type?: string) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    target: { tagName, type } as unknown as EventTarget,
    ...mods,
  });
  it.each([
    [key('z', { ctrlKey: true }), 'undo'],
    [key('z', { metaKey: true }), 'undo'],
    [key('Z', { ctrlKey: true, shiftKey: true }), 'redo'],
    [key('y', { ctrlKey: true }), 'redo'],
    [key('y', { metaKey: true }), null],
    [key('z', {}), null],
    [key('z', { ctrlKey: true }, 'INPUT'), null],
    [key('z', { ctrlKey: true }, 'INPUT', 'search'), null],
    [key('z', { ctrlKey: true }, 'TEXTAREA'), null],
    // Controls that take no typed text have no undo of their own.
    [key('z', { ctrlKey: true }, 'BUTTON'), 'undo'],
    [key('z', { ctrlKey: true }, 'INPUT', 'color'), 'undo'],
    [key('Z', { ctrlKey: true, shiftKey: true }, 'INPUT', 'checkbox'), 'redo'],
    [key('y', { ctrlKey: true }, 'INPUT', 'range'), 'redo'],
  ])('%j is %s', (e, action) => {
    expect(historyKeyAction(e)).toBe(action);
  });
});

describe('new projects', () => {
  it.each([
    [null, 8, 16, '16:9'],
    ['monitor', 8, 16, '16:9'],
    ['area', 0, 0, 'auto'],
    ['custom_area', 0, 0, 'auto'],
  ])('a %s capture starts with padding %s, radius %s and aspect %s', (mode, pad, radius, aspect) => {
    expect(newProjectDefaults(mode)).toMatchObject({ padding: pad, borderRadius: radius, canvasAspectRatio: aspect, cursorSize: 96, backgroundBlur: 50 });
  });

  it('has one cell for each of the 28 fields', () => {
    expect(Object.keys(projectFieldCells)).toEqual([...EDITOR_PROJECT_FIELDS]);
    expect(EDITOR_PROJECT_FIELDS).toHaveLength(28);
  });

  it.each([
    ['linux', /^macos-0(0[1-9]|1\d|20)$/],
    ['windows', /^windows-00[1-6]$/],
  ] as const)('picks the wallpaper family of %s', (platform, pattern) => {
    setPlatformName(platform);
    try {
      for (const r of [0, 0.5, 0.999999]) expect(pickDefaultWallpaper(() => r)).toMatch(pattern);
    } finally {
      setPlatformName(undefined);
    }
  });

  it('draws one wallpaper per capture, the same on every load, and different ones across captures', () => {
    const ids = Array.from({ length: 40 }, (_, i) => `2025-01-31_14-05-${String(i).padStart(2, '0')},_Browser`);
    for (const id of ids) {
      expect(captureDraw(id)).toBeGreaterThanOrEqual(0);
      expect(captureDraw(id)).toBeLessThan(1);
      expect(pickDefaultWallpaper(() => captureDraw(id))).toBe(pickDefaultWallpaper(() => captureDraw(`${id}`)));
    }
    expect(new Set(ids.map((id) => pickDefaultWallpaper(() => captureDraw(id)))).size).toBeGreaterThan(5);
  });
});

describe('track offsets', () => {
  it.each([
    ['timings', { system_audio_start_offset_ms: 250, screen_start_offset_ms: 100 }, 0, 10, 0.15],
    ['timings without a screen start', { system_audio_start_offset_ms: 250 }, 0, 10, 0.25],
    // A shorter track that ended with the screen started that much later.
    ['durations', null, 9.8, 10, 0.2],
    ['a longer track', null, 10.2, 10, -0.2],
    ['neither', null, 0, 10, 0],
  ])('from %s', (_, sync, trackLength, videoLength, offset) => {
    expect(trackOffset(sync, 'system_audio_start_offset_ms', trackLength, videoLength)).toBeCloseTo(offset, 9);
  });

  it('places a track at t - offset, not started while negative', () => {
    expect(trackPositionAt(1, 0.15)).toBeCloseTo(0.85, 12);
    expect(trackPositionAt(0.1, 0.15)).toBeLessThan(0);
  });

  it('derives the cells from the sync record and the durations', () => {
    const store = createStore();
    store.set(sourceDuration, 10);
    store.set(systemAudioDuration, 9.5);
    store.set(microphoneDuration, 10);
    expect(store.get(systemAudioOffsetCell)).toBeCloseTo(0.5, 9);
    store.set(trackSync, { screen_start_offset_ms: 40, mic_start_offset_ms: 10 });
    expect(store.get(micAudioOffsetCell)).toBeCloseTo(-0.03, 9);
  });
});
