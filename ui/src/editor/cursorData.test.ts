import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealCore, type RealCore } from '../shell/testing/realCore';
import {
  cursorLoadFailure,
  initialCursorDataState,
  loadCursorData,
  toVideoPixels,
  type CursorDataDeps,
  type CursorDataState,
  type CursorMetadata,
  type CursorSnapshot,
} from './cursorData';

const sample = (x: number, y: number, extra: Partial<CursorSnapshot> = {}): CursorSnapshot => ({
  timestamp: 0,
  x,
  y,
  button_pressed: false,
  cursor_type: 'arrow',
  ...extra,
});
const meta = (m: Partial<CursorMetadata>): CursorMetadata => ({
  video_width: 1920,
  video_height: 1080,
  capture_width: 1920,
  capture_height: 1080,
  ...m,
});

describe('toVideoPixels', () => {
  it.each([
    ['scaled down', meta({ capture_width: 2560, capture_height: 1440 }), [2560, 1440], [1920, 1080]],
    ['second monitor', meta({ capture_offset_x: 1920, capture_offset_y: -1080 }), [2880, -540], [960, 540]],
    ['capture size unknown: shifted only', meta({ capture_width: 0, capture_height: 0, capture_offset_x: 10 }), [110, 20], [100, 20]],
    ['offsets absent', meta({ capture_width: 960, capture_height: 540 }), [480, 270], [960, 540]],
  ])('%s', (_what, metadata, [x, y], [vx, vy]) => {
    expect(toVideoPixels([sample(x!, y!)], metadata)).toEqual([sample(vx!, vy!)]);
  });

  it('keeps every other field and the order', () => {
    const list = [sample(4, 4, { timestamp: 1, button_pressed: true, cursor_type: 'i_beam' }), sample(8, 2, { timestamp: 2 })];
    expect(toVideoPixels(list, meta({ capture_width: 3840, capture_height: 2160 }))).toEqual([
      sample(2, 2, { timestamp: 1, button_pressed: true, cursor_type: 'i_beam' }),
      sample(4, 1, { timestamp: 2 }),
    ]);
  });
});

describe('cursorLoadFailure', () => {
  // The core names the metadata file in the cause of every failure to read or
  // decode it; other refusals keep the load failure's heading.
  it.each([
    ['Failed to parse metadata.msgpack: unexpected end of data', 'editor.errors.cursorDataUnreadable'],
    ['Failed to read metadata.msgpack: Permission denied', 'editor.errors.cursorDataUnreadable'],
    ['No cursor data found in "/home/u/Recordings/a": metadata.msgpack: invalid marker', 'editor.errors.cursorDataUnreadable'],
    ['Invalid recording ID: cannot start with a dot', 'editor.errors.loadFailed'],
  ])('%s', (error, key) => {
    expect(cursorLoadFailure(error)).toEqual({ key, detail: error });
  });
});

// The loader against the real core, on capture folders it reads from disk; without
// the core's binary these cases fail, naming it.
describe('loadCursorData through the real core', () => {
  let core: RealCore;
  const legacy = {
    metadata: { video_width: 1920, video_height: 1080, capture_width: 2560, capture_height: 1440, capture_offset_x: 2560 },
    snapshots: [
      { timestamp: 0, x: 2560, y: 0, button_pressed: false, cursor_type: 'arrow' },
      { timestamp: 1.5, x: 5120, y: 1440, button_pressed: true, cursor_type: 'pointing_hand' },
    ],
  };

  beforeAll(async () => {
    core = await startRealCore((home) => {
      const root = join(home, 'Documents', 'Vantelor', 'Recordings');
      for (const id of ['scaled', 'damaged', 'none']) mkdirSync(join(root, id), { recursive: true });
      writeFileSync(join(root, 'scaled', 'cursor_data.json'), JSON.stringify(legacy));
      writeFileSync(join(root, 'damaged', 'cursor_data.json'), JSON.stringify(legacy));
      writeFileSync(join(root, 'damaged', 'metadata.msgpack'), Buffer.from([0x85, 0xa7]));
    });
  }, 90_000);
  afterAll(() => core?.stop());

  async function load(recordingId: string) {
    const calls: string[] = [];
    const reports: unknown[][] = [];
    const consoleLines: unknown[][] = [];
    const deps: CursorDataDeps = {
      invoke: (name, args) => {
        calls.push(name);
        return core.invoke(name, args);
      },
      reportError: (...args) => reports.push(args),
      console: { error: (...args: unknown[]) => consoleLines.push(args) },
    };
    let state: CursorDataState = initialCursorDataState;
    await loadCursorData(recordingId, (patch) => (state = { ...state, ...patch }), deps);
    return { state, calls, reports, consoleLines };
  }

  it('maps the samples into video pixels and then asks for the keys', async () => {
    const { state, calls, consoleLines } = await load('scaled');
    expect(calls).toEqual(['load_cursor_data', 'load_keyboard_data']);
    expect(state.metadata).toEqual({ ...legacy.metadata, capture_height: 1440, capture_offset_y: 0 });
    expect(state.cursorData).toEqual([
      { timestamp: 0, x: 0, y: 0, button_pressed: false, cursor_type: 'arrow' },
      { timestamp: 1.5, x: 1920, y: 1080, button_pressed: true, cursor_type: 'pointing_hand' },
    ]);
    expect(state.keyboardData).toBeNull(); // a legacy capture has no keys
    expect(state).toMatchObject({ loading: false, error: null });
    expect(consoleLines).toEqual([]);
  });

  it('keeps the metadata of a capture without samples', async () => {
    const { state } = await load('none');
    expect(state.metadata).toEqual({
      video_width: 1920,
      video_height: 1080,
      capture_width: 1920,
      capture_height: 1080,
      capture_offset_x: 0,
      capture_offset_y: 0,
    });
    expect(state.cursorData).toEqual([]);
    expect(state.loading).toBe(false);
  });

  it('logs a keyboard failure without failing the load', async () => {
    const { state, consoleLines, reports } = await load('damaged');
    expect(state.cursorData).toHaveLength(2);
    expect(state.error).toBeNull();
    expect(state.keyboardData).toBeNull();
    expect(consoleLines).toHaveLength(1);
    expect(consoleLines[0]![0]).toBe('Failed to load keyboard data:');
    expect(String(consoleLines[0]![1])).toMatch(/^Failed to parse metadata\.msgpack: /);
    expect(reports).toEqual([]);
  });

  it('reports a refused load and never asks for the keys', async () => {
    const { state, calls, reports, consoleLines } = await load('.hidden');
    expect(calls).toEqual(['load_cursor_data']);
    expect(state).toEqual({ ...initialCursorDataState, loading: false, error: 'Invalid recording ID: cannot start with a dot' });
    expect(consoleLines).toEqual([['Failed to load V2 metadata:', 'Invalid recording ID: cannot start with a dot']]);
    expect(reports).toEqual([
      ['Invalid recording ID: cannot start with a dot', 'video_editor_v2_load_metadata', { recordingId: '.hidden' }],
    ]);
  });
});
