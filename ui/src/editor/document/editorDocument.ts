// The editor document "v2-project.json": the project as stored. The keys are
// written in one fixed order as compact JSON (JavaScript's own number form,
// characters outside ASCII as they are). Two state fields are stored under other
// names, and what only the open editor needs (the selection marks, the click
// animation) is never written. Keys unknown to this editor inside a segment
// travel through unchanged, so a newer editor's additions survive a save here.
//
//   DOCUMENT_KEYS, EditorDocument, buildDocument, serializeDocument, visualFingerprint
import type { JsonObject } from '../../shell/json';
import type { EditorProject } from '../state/project';

export const DOCUMENT_KEYS = [
  'padding', 'borderRadius', 'backgroundType', 'solidColor', 'selectedGradient', 'selectedWallpaper',
  'customWallpaperPath', 'backgroundBlur', 'backgroundShadow', 'cursorSize', 'cursorSmoothing', 'showCursor',
  'cursorMode', 'cursorPresetId', 'dynamicBasePresetId', 'cursorTypeMappings', 'clickSoundType',
  'clickSoundVolume', 'motionBlur', 'cropRegion', 'cropAspectRatio', 'canvasAspectRatio', 'backgroundMusic',
  'videoSegments', 'webcamSegments', 'textSegments', 'zoomSegments',
] as const;

export type DocumentKey = (typeof DOCUMENT_KEYS)[number];
export type EditorDocument = Partial<Record<DocumentKey, unknown>>;

// The state field each document key is read from and written to.
export const FIELD_OF_KEY: Readonly<Record<DocumentKey, keyof EditorProject>> = Object.freeze({
  ...(Object.fromEntries(DOCUMENT_KEYS.map((k) => [k, k])) as Record<DocumentKey, keyof EditorProject>),
  cursorSmoothing: 'cursorSmoothingPreset',
  videoSegments: 'mainVideoSegments',
});

function withoutSelection(segments: unknown): unknown {
  if (!Array.isArray(segments)) return segments;
  return segments.map((s) => {
    if (s === null || typeof s !== 'object' || !('selected' in s)) return s;
    const { selected: _selected, ...rest } = s as JsonObject;
    return rest;
  });
}

const SEGMENT_KEYS: ReadonlySet<DocumentKey> = new Set(['videoSegments', 'webcamSegments', 'textSegments', 'zoomSegments']);

export function buildDocument(project: EditorProject): EditorDocument {
  const doc: EditorDocument = {};
  for (const key of DOCUMENT_KEYS) {
    const value = project[FIELD_OF_KEY[key]] as unknown;
    // A document without a custom wallpaper has no such key, never a null one.
    if (key === 'customWallpaperPath' && value == null) continue;
    if (value === undefined) continue;
    doc[key] = SEGMENT_KEYS.has(key) ? withoutSelection(value) : value;
  }
  return doc;
}

export function serializeDocument(project: EditorProject): string {
  return JSON.stringify(buildDocument(project));
}

// The values the styled thumbnail is drawn from; a new text means a new thumbnail.
const VISUAL_FIELDS = [
  'padding', 'borderRadius', 'backgroundType', 'solidColor', 'selectedGradient', 'selectedWallpaper',
  'customWallpaperPath', 'backgroundBlur', 'backgroundShadow', 'cropRegion', 'canvasAspectRatio',
] as const satisfies readonly (keyof EditorProject)[];

export function visualFingerprint(project: EditorProject): string {
  return JSON.stringify(VISUAL_FIELDS.map((k) => project[k] ?? null));
}

// Whether two states differ in anything the document stores (by reference, as
// every write replaces what it changes).
export function storedValuesDiffer(a: EditorProject, b: EditorProject): boolean {
  return DOCUMENT_KEYS.some((key) => a[FIELD_OF_KEY[key]] !== b[FIELD_OF_KEY[key]]);
}
