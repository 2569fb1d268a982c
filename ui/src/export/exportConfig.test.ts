import { describe, expect, it } from 'vitest';
import { video, zoom } from '../editor/testing/fixtures';
import { newProjectDefaults } from '../editor/state/project';
import {
  buildAudioEditOptions, buildBackgroundMusic, buildExportConfig, buildSegmentMappings, buildSpeedRegions,
  buildTrimRegions, buildVolumeSegments, buildZoomRegions, exportBackground, getGifSourceBitrate, getQuickTrims,
  randomShortId, toPixelCropRegion,
} from './exportConfig';

const ids = () => 'id';
const spans = (list: { start_time: number; end_time: number }[]) => list.map((r) => [r.start_time, r.end_time]);

describe('trims and quick trims', () => {
  it.each([
    ['a cut between two ranges', [[0, 5], [8, 12]], 12, [[5, 8]], 0, 0],
    ['a lead cut, a 5 ms seam ignored', [[2, 5], [5.005, 9]], 9, [[0, 2]], 2, 0],
    ['a tail cut against the source end', [[0, 4]], 10, [[4, 10]], 0, 6],
    ['ranges out of order', [[6, 8], [0, 3]], 8, [[3, 6]], 0, 0],
  ])('%s', (_name, ranges, end, trims, quickStart, quickEnd) => {
    let t = 0;
    const segs = (ranges as number[][]).map(([a, b]) => {
      const s = video(t, t + (b! - a!), a, b);
      t += b! - a!;
      return s;
    });
    expect(spans(buildTrimRegions(segs, end as number, ids))).toEqual(trims);
    expect(getQuickTrims(segs, end as number)).toEqual({ quickTrimStart: quickStart, quickTrimEnd: quickEnd });
  });

  it('gives nothing without segments', () => {
    expect(buildTrimRegions([], 10)).toEqual([]);
    expect(getQuickTrims([], 10)).toEqual({ quickTrimStart: 0, quickTrimEnd: 0 });
  });
});

describe('records from the segments', () => {
  it('makes speed regions only where the speed is not 1, on source times', () => {
    expect(buildSpeedRegions([video(0, 5, 10, 20, 2), video(5, 8, 20, 23)])).toEqual([{ start_time: 10, end_time: 20, speed: 2 }]);
  });

  it('makes volume segments on timeline times for muted or changed tracks', () => {
    const muted = video(0, 2);
    muted.audio = { ...muted.audio, systemMuted: true };
    const close = video(2, 4);
    close.audio = { ...close.audio, systemVolume: 1.0005, micVolume: 0.4 };
    expect(buildVolumeSegments([muted, close], 'system')).toEqual([{ start_time: 0, end_time: 2, volume: 0 }]);
    expect(buildVolumeSegments([muted, close], 'microphone')).toEqual([{ start_time: 2, end_time: 4, volume: 0.4 }]);
  });

  it('lays the mappings out in timeline order so gaps sit where the timeline has them', () => {
    const late = video(6, 8, 10, 12);
    const early = video(0, 3, 0, 3);
    expect(buildSegmentMappings([late, early]).map((m) => [m.timelineStart, m.sourceStart])).toEqual([[0, 0], [6, 10]]);
  });

  it('puts zoom targets in capture pixels', () => {
    const [r] = buildZoomRegions([zoom(1, 2, { targetX: 0.25, targetY: 0.75, level: 2 })], 1920, 1080);
    expect([r!.target_x, r!.target_y, r!.zoom_level, r!.start_time]).toEqual([480, 810, 2, 1]);
  });

  it.each([
    [{ enabled: true, x: 0, y: 0, width: 0.995, height: 1 }, null],
    [{ enabled: false, x: 0.1, y: 0, width: 0.8, height: 1 }, null],
    [{ enabled: true, x: 0.1, y: 0, width: 0.8, height: 1 }, { x: 192, y: 0, width: 1536, height: 1080 }],
  ])('crop %j is %j', (crop, want) => expect(toPixelCropRegion(crop, 1920, 1080)).toEqual(want));

  it.each([
    [1280, 720, 15, 2_764_800],
    [480, 270, 10, 2_000_000],
    [3840, 2160, 24, 10_000_000],
  ])('GIF source bit rate at %dx%d %d fps is %d', (w, h, f, want) => expect(getGifSourceBitrate(w, h, f)).toBe(want));

  it('makes nine-character ids', () => {
    expect(randomShortId(() => 0.123456789)).toHaveLength(9);
  });
});

describe('background and music', () => {
  const p = newProjectDefaults();
  it.each([
    ['custom', { type: 'image', customWallpaperPath: 'backgrounds/a.png', blur: 50, shadow: 50 }],
    ['gradient', { type: 'gradient', gradientIndex: 0, blur: 50, shadow: 50 }],
    ['neon', { type: 'color', color: '#1a1a1a', blur: 50, shadow: 50 }],
  ])('a %s background', (type, want) => {
    expect(exportBackground({ ...p, backgroundType: type, customWallpaperPath: 'backgrounds/a.png' })).toEqual(want);
  });

  it('leaves blur out when it is 0', () => {
    expect(exportBackground({ ...p, backgroundType: 'color', backgroundBlur: 0 })).not.toHaveProperty('blur');
  });

  it.each([
    [{ enabled: true, source: 'preset', presetId: 'showcase', customPath: null, volume: 0.3 }, 'Showcase.mp3'],
    [{ enabled: true, source: 'custom', presetId: null, customPath: '/m/x.mp3', volume: 0.3 }, '/m/x.mp3'],
    [{ enabled: true, source: 'preset', presetId: 'unknown', customPath: null, volume: 0.3 }, undefined],
    [{ enabled: false, source: 'preset', presetId: 'showcase', customPath: null, volume: 0.3 }, undefined],
  ])('music %j uses %s', (music, path) => expect(buildBackgroundMusic(music)?.path).toBe(path));
});

describe('the configuration', () => {
  it('sends the sync offsets, the click track and the timeline length with the audio', () => {
    const project = { ...newProjectDefaults(), mainVideoSegments: [video(0, 4, 1, 5), video(6, 8, 7, 9)] };
    const audio = buildAudioEditOptions(project, [], 1, {
      videoPath: '/r/cap/recording.mp4', sourceDuration: 10, timelineDuration: 8, systemAudioOffset: 0.25, micAudioOffset: -0.1, clickTrackPath: '/r/cap/_click_sound_export.wav',
    });
    expect(audio.systemAudioPath).toBe('/r/cap/audio.wav');
    expect(audio.editOptions).toMatchObject({
      audio_offset: 0.25, mic_audio_offset: -0.1, video_output_duration: 8, original_duration: 10, quick_trim_start: 1, quick_trim_end: 0,
      mic_audio_path: '/r/cap/mic_audio.wav', click_sound: { path: '/r/cap/_click_sound_export.wav', volume: 1 },
    });
    expect(audio.editOptions).not.toHaveProperty('outro_bgm');
  });

  it('times the export on the timeline and picks the cursor preset by mode', () => {
    const project = { ...newProjectDefaults(), cursorMode: 'fixed', cursorPresetId: 'pointer', mainVideoSegments: [video(0, 4, 1, 5), video(6, 8, 7, 9)] };
    const c = buildExportConfig(project, {
      videoPath: '/r/cap/recording.mp4', videoWidth: 1920, videoHeight: 1080, outputWidth: 1280, outputHeight: 720, fps: 60,
      cursorData: [], recordingDir: '/r/cap/', webcamPath: null,
    });
    expect([c.duration, c.sourceEnd, c.cursorPresetId, c.recordingDir, c.quickTrimStart]).toEqual([8, 9, 'pointer', '/r/cap', 1]);
    expect(c).not.toHaveProperty('cursorTypeMappings');
    const dynamic = buildExportConfig({ ...project, cursorMode: 'dynamic', dynamicBasePresetId: 'soft' }, {
      videoPath: '/r/cap/recording.mp4', videoWidth: 1920, videoHeight: 1080, outputWidth: 1280, outputHeight: 720, fps: 60,
      cursorData: [], recordingDir: null, webcamPath: null,
    });
    expect([dynamic.cursorPresetId, dynamic.cursorTypeMappings]).toEqual(['system', { arrow: 'soft' }]);
  });
});
