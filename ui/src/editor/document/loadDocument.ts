// Reading a stored document back into the editor's state. A text is usable,
// damaged (to be set aside) or a project without video (never applied). Keys an
// older document lacks take the load fallbacks, which are not always the values
// of a new project: an absent blur means none, an absent canvas shape follows
// the video. Keys the editor cannot work without (padding, crop, motion blur…)
// take the new-project values when they are absent or of the wrong type, so a
// damaged value cannot break every frame and be written back absent again.
//
//   DocumentCheck, checkDocumentText, applyDocument
import { isJsonObject, type JsonFields, type JsonObject } from '../../shell/json';
import { newProjectDefaults, type EditorProject } from '../state/project';
import { defaultSegmentAudio } from '../timeline/types';
import { DOCUMENT_KEYS, FIELD_OF_KEY, type DocumentKey, type EditorDocument } from './editorDocument';

export type DocumentCheck =
  | { kind: 'usable'; doc: EditorDocument }
  | { kind: 'noVideo' }
  | { kind: 'damaged'; error: Error };

const isObject = isJsonObject;

export function checkDocumentText(text: string): DocumentCheck {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    // The parser's own message quotes the document's text, which stays here.
    return { kind: 'damaged', error: new SyntaxError('Project document is not valid JSON') };
  }
  if (!isObject(parsed)) return { kind: 'damaged', error: new Error('Project document is not an object') };
  const video = parsed.videoSegments;
  if (Array.isArray(video) && video.length === 0) return { kind: 'noVideo' };
  if (!Array.isArray(video) || !video.every(isObject)) return { kind: 'damaged', error: new Error('Invalid videoSegments') };
  if (!Array.isArray(parsed.webcamSegments)) return { kind: 'damaged', error: new Error('Invalid webcamSegments') };
  if (!Array.isArray(parsed.textSegments)) return { kind: 'damaged', error: new Error('Invalid textSegments') };
  const zoom = parsed.zoomSegments;
  if (zoom != null && !Array.isArray(zoom)) return { kind: 'damaged', error: new Error('Invalid zoomSegments') };
  return { kind: 'usable', doc: parsed as EditorDocument };
}

type Kind = 'number' | 'string' | 'boolean' | 'object';

// The kind each key must have, and its value when absent or null on load
// (`undefined`: the new project's value stands in, see above).
const LOAD_RULES: Readonly<Record<Exclude<DocumentKey, 'videoSegments' | 'webcamSegments' | 'textSegments' | 'zoomSegments'>, [Kind, unknown]>> = {
  padding: ['number', undefined],
  borderRadius: ['number', undefined],
  backgroundType: ['string', undefined],
  solidColor: ['string', undefined],
  selectedGradient: ['number', undefined],
  selectedWallpaper: ['string', undefined],
  customWallpaperPath: ['string', null],
  backgroundBlur: ['number', 0],
  backgroundShadow: ['number', 50],
  cursorSize: ['number', undefined],
  cursorSmoothing: ['string', 'medium'],
  showCursor: ['boolean', true],
  cursorMode: ['string', 'dynamic'],
  cursorPresetId: ['string', 'system'],
  dynamicBasePresetId: ['string', 'default'],
  cursorTypeMappings: ['object', {}],
  clickSoundType: ['string', 'none'],
  clickSoundVolume: ['number', 0.5],
  motionBlur: ['object', undefined],
  cropRegion: ['object', undefined],
  cropAspectRatio: ['string', undefined],
  canvasAspectRatio: ['string', 'auto'],
  backgroundMusic: ['object', { enabled: false, source: 'none', presetId: null, customPath: null, volume: 0.5 }],
};

function hasKind(value: unknown, kind: Kind): boolean {
  if (kind === 'number') return typeof value === 'number' && Number.isFinite(value);
  if (kind === 'object') return isObject(value);
  return typeof value === kind;
}

const GRADIENT_COUNT = 8;

function unselected<T>(list: unknown): T[] {
  return (Array.isArray(list) ? list : []).map((s) => (isObject(s) ? { ...s, selected: false } : s)) as T[];
}

export function applyDocument(doc: EditorDocument, base: EditorProject = newProjectDefaults()): EditorProject {
  const project: EditorProject = { ...base, clickAnimationType: 'wave' };
  // Each value passed its key's kind check before it is set.
  const target = project as unknown as JsonFields;
  for (const key of DOCUMENT_KEYS) {
    if (!(key in LOAD_RULES)) continue;
    const [kind, fallback] = LOAD_RULES[key as keyof typeof LOAD_RULES];
    const value = doc[key];
    const field = FIELD_OF_KEY[key];
    if (hasKind(value, kind)) target[field] = value;
    else if (fallback !== undefined) target[field] = isObject(fallback) ? structuredClone(fallback) : fallback;
    else target[field] = structuredClone(base[field]);
  }
  const gradient = Math.trunc(project.selectedGradient);
  project.selectedGradient = Math.min(GRADIENT_COUNT - 1, Math.max(0, gradient));
  if ((doc as JsonObject).wallpaperSource === 'custom') project.backgroundType = 'custom';
  project.mainVideoSegments = unselected<EditorProject['mainVideoSegments'][number]>(doc.videoSegments).map((s) =>
    isObject(s.audio) ? s : { ...s, audio: defaultSegmentAudio() },
  );
  project.webcamSegments = unselected(doc.webcamSegments);
  project.textSegments = unselected(doc.textSegments);
  project.zoomSegments = unselected(doc.zoomSegments);
  return project;
}
