// The editor's cursor and keyboard data: loaded once per editor window from the
// core, with every cursor position moved from screen capture pixels into the
// pixels of the captured video, which is what the preview and the export draw on.
import { reportError, type ReportExtra } from '../diagnostics/crashReport';
import { invoke as coreInvoke, type InvokeOf } from '../shell/ipc';
import type { CursorSnapshot } from './cursor/types';
import type { KeyboardData } from './keystrokes/keystrokes';

export type { CursorSnapshot, KeyboardData };

export interface CursorMetadata {
  video_width: number;
  video_height: number;
  capture_width: number;
  capture_height: number;
  capture_offset_x?: number;
  capture_offset_y?: number;
  editor_version?: string;
  capture_mode?: string;
}

export interface CursorDataState {
  metadata: CursorMetadata | null;
  cursorData: CursorSnapshot[];
  keyboardData: KeyboardData | null;
  loading: boolean;
  error: string | null;
}

export const initialCursorDataState: CursorDataState = {
  metadata: null,
  cursorData: [],
  keyboardData: null,
  loading: true,
  error: null,
};

export const LOAD_METADATA_CONTEXT = 'video_editor_v2_load_metadata';

// What the editor says when the cursor data cannot be loaded: a metadata file
// that is there but cannot be read is named by the core in its cause, and the
// user is told that in plain words, with the core's text kept as the detail;
// any other failure keeps the load failure's heading before the core's text.
export type CursorLoadFailure = { key: 'editor.errors.cursorDataUnreadable'; detail: string } | { key: 'editor.errors.loadFailed'; detail: string };

export function cursorLoadFailure(error: string): CursorLoadFailure {
  if (/metadata\.msgpack/.test(error)) return { key: 'editor.errors.cursorDataUnreadable', detail: error };
  return { key: 'editor.errors.loadFailed', detail: error };
}

// A capture area of 2560 x 1440 recorded into a 1920 x 1080 video puts the
// sample at (2560, 1440) on (1920, 1080). A size of 0 is unknown: no scaling.
export function toVideoPixels(snapshots: CursorSnapshot[], metadata: CursorMetadata): CursorSnapshot[] {
  const ox = metadata.capture_offset_x || 0;
  const oy = metadata.capture_offset_y || 0;
  const sx = metadata.capture_width > 0 ? metadata.video_width / metadata.capture_width : 1;
  const sy = metadata.capture_height > 0 ? metadata.video_height / metadata.capture_height : 1;
  return snapshots.map((s) => ({ ...s, x: (s.x - ox) * sx, y: (s.y - oy) * sy }));
}

export interface CursorDataDeps {
  invoke: InvokeOf<'load_cursor_data' | 'load_keyboard_data'>;
  reportError: (error: unknown, context: string, extra?: ReportExtra) => void;
  console: Pick<Console, 'error'>;
}

const defaultDeps: CursorDataDeps = { invoke: coreInvoke, reportError, console };

// Keyboard data is asked for only once the cursor data is in: a capture whose
// cursor cannot be read has nothing to show keystrokes over.
export async function loadCursorData(
  recordingId: string,
  apply: (patch: Partial<CursorDataState>) => void,
  deps: CursorDataDeps = defaultDeps,
): Promise<void> {
  try {
    const reply = await deps.invoke('load_cursor_data', { recordingId });
    const patch: Partial<CursorDataState> = { metadata: reply.metadata };
    if (reply.snapshots.length > 0) patch.cursorData = toVideoPixels(reply.snapshots, reply.metadata);
    apply(patch);
    try {
      const keyboard = await deps.invoke('load_keyboard_data', { recordingId });
      if (keyboard != null) apply({ keyboardData: keyboard });
    } catch (err) {
      deps.console.error('Failed to load keyboard data:', err);
    }
  } catch (err) {
    deps.console.error('Failed to load V2 metadata:', err);
    apply({ error: err instanceof Error ? err.message : String(err) });
    deps.reportError(err, LOAD_METADATA_CONTEXT, { recordingId });
  } finally {
    apply({ loading: false });
  }
}
