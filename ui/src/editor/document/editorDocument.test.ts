import { describe, expect, it } from 'vitest';
import { newProjectDefaults, type EditorProject } from '../state/project';
import { createVideoSegment } from '../timeline/segments';
import { captureFolderOf, projectDocumentPath, styledThumbnailPath, v2ProjectPath } from './documentPath';
import { DOCUMENT_KEYS, buildDocument, serializeDocument, visualFingerprint } from './editorDocument';
import { buildInitialSegments, createInitialSegments } from './initialSegments';
import { applyDocument, checkDocumentText } from './loadDocument';

function project(over: Partial<EditorProject> = {}): EditorProject {
  return { ...newProjectDefaults(null, 'macos-006'), mainVideoSegments: [createVideoSegment(0, 4, 0)], ...over };
}

describe('document path', () => {
  it.each([
    ['/home/u/Vantelor/Recordings/cap/recording.mp4', '/home/u/Vantelor/Recordings/cap'],
    ['C:\\Users\\u\\Recordings\\cap\\recording.mp4', 'C:\\Users\\u\\Recordings\\cap'],
    ['C:\\Users\\u/Recordings\\cap/recording.mp4', 'C:\\Users\\u/Recordings\\cap'],
  ])('%s lies in %s', (video, folder) => {
    expect(captureFolderOf(video)).toBe(folder);
    expect(projectDocumentPath(video)).toBe(`${folder}/v2-project.json`);
    expect(styledThumbnailPath(video)).toBe(`${folder}/thumbnail.jpg`);
  });
  it('is one function under both names', () => expect(v2ProjectPath).toBe(projectDocumentPath));
});

describe('building the document', () => {
  it('writes the 27 keys in order, compact, with the stored names', () => {
    const text = serializeDocument(project({ customWallpaperPath: 'backgrounds/a.png' }));
    expect(Object.keys(JSON.parse(text))).toEqual([...DOCUMENT_KEYS]);
    expect(DOCUMENT_KEYS).toHaveLength(27);
    expect(text).not.toMatch(/\s"|":\s|,\s/);
    expect(text).toContain('"cursorSmoothing":"medium"');
    expect(text).not.toContain('mainVideoSegments');
    expect(text).not.toContain('cursorSmoothingPreset');
  });

  it('leaves out what only the open editor needs, and a custom wallpaper that is not set', () => {
    for (const customWallpaperPath of [null, undefined] as const) {
      const p = project({ customWallpaperPath: customWallpaperPath as unknown as null, clickAnimationType: 'aura' });
      p.mainVideoSegments = p.mainVideoSegments.map((s) => ({ ...s, selected: true }));
      p.zoomSegments = [{ id: 'z', startTime: 1, endTime: 2, level: 1.5, targetX: 0.5, targetY: 0.5, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ', selected: true } as never];
      const doc = buildDocument(p);
      expect(doc).not.toHaveProperty('customWallpaperPath');
      expect(JSON.stringify(doc)).not.toMatch(/selected"|clickAnimationType/);
    }
    // The music's empty choices are written as null.
    expect(serializeDocument(project())).toContain('"presetId":null,"customPath":null');
  });

  it('writes numbers in the shortest form and other scripts as they are', () => {
    const text = serializeDocument(project({ padding: 8, backgroundBlur: 1.5, textSegments: [{ id: 't', startTime: 0, endTime: 1e-7, enabled: true, content: 'Größe ⌘' }] }));
    expect(text).toContain('"padding":8,');
    expect(text).toContain('"backgroundBlur":1.5,');
    expect(text).toContain('"strength":0.04');
    expect(text).toContain('"endTime":1e-7');
    expect(text).toContain('Größe ⌘');
  });

  it('keeps keys unknown to this editor inside segments', () => {
    const loaded = applyDocument(JSON.parse(serializeDocument(project())));
    loaded.mainVideoSegments = loaded.mainVideoSegments.map((s) => ({ ...s, futureKey: { a: 1 } }));
    expect(JSON.parse(serializeDocument(loaded)).videoSegments[0].futureKey).toEqual({ a: 1 });
  });

  it('fingerprints the visual values, the custom wallpaper included', () => {
    const base = project();
    expect(visualFingerprint(base)).toBe(visualFingerprint({ ...base, cursorSize: 200, zoomSegments: [] }));
    expect(visualFingerprint(base)).not.toBe(visualFingerprint({ ...base, customWallpaperPath: 'backgrounds/b.png' }));
    expect(visualFingerprint(base)).not.toBe(visualFingerprint({ ...base, cropRegion: { ...base.cropRegion, x: 0.1 } }));
  });
});

describe('checking a stored text', () => {
  it.each([
    ['', 'damaged'],
    ['null', 'damaged'],
    ['[]', 'damaged'],
    ['{}', 'damaged'],
    ['{"videoSegments":[{}],"webcamSegments":[]}', 'damaged'],
    ['{"videoSegments":[{}],"textSegments":[]}', 'damaged'],
    ['{"videoSegments":[1],"webcamSegments":[],"textSegments":[]}', 'damaged'],
    ['{"videoSegments":[{}],"webcamSegments":[],"textSegments":[],"zoomSegments":{}}', 'damaged'],
    ['{"videoSegments":[],"webcamSegments":[],"textSegments":[]}', 'noVideo'],
    ['{"videoSegments":[]}', 'noVideo'],
    ['{"videoSegments":[{}],"webcamSegments":[],"textSegments":[]}', 'usable'],
    ['{"videoSegments":[{}],"webcamSegments":[],"textSegments":[],"zoomSegments":null}', 'usable'],
  ])('%s is %s', (text, kind) => expect(checkDocumentText(text).kind).toBe(kind));
});

describe('applying a stored document', () => {
  const minimal = { videoSegments: [{ id: 'v', startTime: 0, endTime: 2, sourceStart: 0, sourceEnd: 2, speed: 1 }], webcamSegments: [], textSegments: [] };

  it('takes the load fallbacks, not the new-project values, for absent keys', () => {
    const p = applyDocument(minimal);
    expect(p.backgroundBlur).toBe(0);
    expect(p.canvasAspectRatio).toBe('auto');
    expect(p.backgroundShadow).toBe(50);
    expect(p.customWallpaperPath).toBeNull();
    expect(p.zoomSegments).toEqual([]);
    expect(p.cursorSmoothingPreset).toBe('medium');
    expect(p.backgroundMusic).toEqual({ enabled: false, source: 'none', presetId: null, customPath: null, volume: 0.5 });
    expect(p.mainVideoSegments[0]).toMatchObject({ selected: false, audio: { systemVolume: 1, systemMuted: false, micVolume: 1, micMuted: false } });
  });

  it('fills keys it cannot work without from a new project, and keeps the gradient in the table', () => {
    const p = applyDocument({ ...minimal, padding: 'wide', cropRegion: null, selectedGradient: 12 });
    const fresh = newProjectDefaults();
    expect(p.padding).toBe(fresh.padding);
    expect(p.cropRegion).toEqual(fresh.cropRegion);
    expect(p.motionBlur).toEqual(fresh.motionBlur);
    expect(p.selectedGradient).toBe(7);
    expect(applyDocument({ ...minimal, selectedGradient: -3 }).selectedGradient).toBe(0);
  });

  it('reads the older custom wallpaper marker and drops it at the next save', () => {
    const p = applyDocument({ ...minimal, backgroundType: 'wallpaper', wallpaperSource: 'custom' } as never);
    expect(p.backgroundType).toBe('custom');
    expect(serializeDocument(p)).not.toContain('wallpaperSource');
  });

  it('stores what it read back unchanged, and every stored value survives the round', () => {
    const stored = serializeDocument(project({ padding: 3.5, backgroundBlur: 20, canvasAspectRatio: '1:1', cursorTypeMappings: { arrow: 'default' } }));
    const loaded = applyDocument(JSON.parse(stored));
    expect(loaded.clickAnimationType).toBe('wave');
    expect(serializeDocument(loaded)).toBe(stored);
  });
});

describe('initial segments', () => {
  const region = (x: number, y: number) => ({ start_time: 1, end_time: 3, target_x: x, target_y: y, zoom_level: 1.6 });

  it('covers the whole capture with one segment and turns suggestions into framed zooms', () => {
    const { videoSegments, zoomSegments } = buildInitialSegments(10, [region(960, 270), region(-50, 5000)], 1920, 1080);
    expect(videoSegments).toHaveLength(1);
    expect(videoSegments[0]).toMatchObject({ startTime: 0, endTime: 10, sourceStart: 0, sourceEnd: 10, speed: 1 });
    expect(zoomSegments.map((z) => [z.targetX, z.targetY])).toEqual([[0.5, 0.25], [0, 1]]);
    expect(zoomSegments[0]).toMatchObject({ startTime: 1, endTime: 3, level: 1.6, easeIn: 0.6, easeOut: 0.6, easing: 'ease-out-circ' });
    expect(new Set([videoSegments[0]!.id, ...zoomSegments.map((z) => z.id)]).size).toBe(3);
  });

  it('aims at the centre without a video size and makes nothing from no suggestions', () => {
    expect(buildInitialSegments(5, [region(100, 100)], 0, -1).zoomSegments[0]).toMatchObject({ targetX: 0.5, targetY: 0.5 });
    expect(buildInitialSegments(5, [], 1920, 1080).zoomSegments).toEqual([]);
    expect(createInitialSegments).toBe(buildInitialSegments);
  });

  it.each([
    // [start, end] of the suggestion on a 5 s video, and the zoom it gives (null: none)
    [[3, 7], [3, 5]],
    [[6, 9], null],
    [[4.95, 6], null],
    [[4.9, 6], [4.9, 5]],
    [[-0.5, 2], [0, 2]],
    [[1, 3], [1, 3]],
  ])('cuts the suggestion %j at the end of a 5 s video: %j', ([start, end], expected) => {
    const { zoomSegments } = buildInitialSegments(5, [{ ...region(960, 540), start_time: start!, end_time: end! }], 1920, 1080);
    expect(zoomSegments.map((z) => [z.startTime, z.endTime])).toEqual(expected ? [expected] : []);
  });

  it('gives each segment its own webcam settings', () => {
    const a = buildInitialSegments(5, [], 1, 1).videoSegments[0]!;
    const b = buildInitialSegments(5, [], 1, 1).videoSegments[0]!;
    a.webcam.style.shadow.blur = 99;
    expect(b.webcam.style.shadow.blur).toBe(20);
  });
});
