// What one export is made of, derived from the editor's project: the record
// the frame loop reads (`ExportConfig`) and the audio edits the core's FFmpeg
// pass applies. Output time is timeline time, so gaps stay where the editor
// shows them; the segment mappings tell the core where the sound goes.
//
//   ExportConfig, ExportAudioConfig, AudioEditOptions, MUSIC_PRESETS
//   randomShortId, getTimelineDuration, getSourceEnd, buildSpeedRegions, buildZoomRegions
//   getZoomEasing, buildTrimRegions, getQuickTrims, buildSegmentMappings, buildVolumeSegments
//   toPixelCropRegion, exportBackground, buildBackgroundMusic, getGifSourceBitrate
//   captureFolderOf, buildAudioEditOptions, buildExportConfig
import type { CursorSnapshot } from '../editor/cursor/types';
import type { ProcessedCursorData } from '../editor/cursor/smoothing';
import { cropRegionToPixels, type PixelRect } from '../editor/renderer/layout';
import { textLanesFromTextSegments, type TextLaneInput } from '../editor/renderer/textOverlays';
import { webcamSegmentsFromVideoSegments, type WebcamOverlaySegment } from '../editor/renderer/webcam/webcamLayout';
import type { CropRegion, EditorProject, MotionBlurSettings } from '../editor/state/project';
import { sourceEndOf, sourceStartOf, speedOf, timelineDuration } from '../editor/timeline/timeMapping';
import type { VideoSegment } from '../editor/timeline/types';
import { exportZoomEases, toZoomRegionInputs, type ZoomRegionInput } from '../editor/zoom/zoomCurve';

// Source gaps narrower than this are rounding between two cut pieces, not a cut.
export const TRIM_GAP_TOLERANCE = 0.01;
// A segment volume this close to 1 plays unchanged.
export const VOLUME_TOLERANCE = 0.001;
export const MUSIC_FADE_OUT_SECONDS = 3;

export interface MusicPreset {
  id: string;
  nameKey: string;
  file: string;
  category: 'chill' | 'upbeat' | 'cinematic' | 'ambient';
}

export const MUSIC_PRESETS: readonly MusicPreset[] = Object.freeze([
  { id: 'clarity', nameKey: 'editor.music.presets.clarity', file: 'Clarity.mp3', category: 'chill' },
  { id: 'fresh-perspective', nameKey: 'editor.music.presets.freshPerspective', file: 'Fresh_Perspective.mp3', category: 'chill' },
  { id: 'digital-momentum', nameKey: 'editor.music.presets.digitalMomentum', file: 'Digital_Momentum.mp3', category: 'upbeat' },
  { id: 'innovate-elevate', nameKey: 'editor.music.presets.innovateElevate', file: 'Innovate_Elevate.mp3', category: 'upbeat' },
  { id: 'showcase', nameKey: 'editor.music.presets.showcase', file: 'Showcase.mp3', category: 'upbeat' },
  { id: 'visionary-craft', nameKey: 'editor.music.presets.visionaryCraft', file: 'Visionary_Craft.mp3', category: 'cinematic' },
  { id: 'innovation-drive', nameKey: 'editor.music.presets.innovationDrive', file: 'Innovation_Drive.mp3', category: 'ambient' },
] as const);

export interface TrimRegion { id: string; start_time: number; end_time: number }
export interface SpeedRegion { start_time: number; end_time: number; speed: number }
export interface VolumeSegment { start_time: number; end_time: number; volume: number }
export interface SegmentMapping {
  timelineStart: number;
  timelineEnd: number;
  sourceStart: number;
  sourceEnd: number;
  speed: number;
  segmentId: string;
}
export interface BackgroundMusicConfig { enabled: true; path: string; volume: number; fade_out_duration: number }

export interface AudioEditOptions {
  trim_regions: TrimRegion[];
  quick_trim_start: number;
  quick_trim_end: number;
  speed_regions: SpeedRegion[];
  volume: number;
  mic_volume: number;
  volume_segments: VolumeSegment[];
  mic_volume_segments: VolumeSegment[];
  original_duration: number;
  mic_audio_path: string;
  background_music?: BackgroundMusicConfig;
  video_output_duration: number;
  segment_mappings: SegmentMapping[];
  click_sound?: { path: string; volume: number };
  audio_offset?: number;
  mic_audio_offset?: number;
}

export interface ExportAudioConfig {
  systemAudioPath: string;
  micAudioPath: string;
  editOptions: AudioEditOptions;
}

export interface ExportBackground {
  type: 'gradient' | 'color' | 'wallpaper' | 'image';
  gradientIndex?: number;
  color?: string;
  wallpaperId?: string;
  customWallpaperPath?: string;
  blur?: number;
  shadow: number;
}

export interface ExportConfig {
  outputWidth: number;
  outputHeight: number;
  videoWidth: number;
  videoHeight: number;
  // The timeline's length: output time is timeline time.
  duration: number;
  sourceEnd: number;
  fps: number;
  bitrate?: number;
  segments: VideoSegment[];
  padding: number;
  borderRadius: number;
  background: ExportBackground;
  recordingDir: string | null;
  zoomRegions: ZoomRegionInput[];
  speedRegions: SpeedRegion[];
  zoomEaseIn: number;
  zoomEaseOut: number;
  zoomEasing: string;
  motionBlur: MotionBlurSettings;
  showCursor: boolean;
  cursorSize: number;
  cursorData: CursorSnapshot[];
  cursorBounds: { minX: number; maxX: number; minY: number; maxY: number };
  cursorMode: string;
  cursorPresetId: string;
  dynamicBasePresetId: string;
  cursorTypeMappings?: Record<string, string>;
  clickAnimationType: string;
  processedCursorData?: ProcessedCursorData;
  cropRegion: PixelRect | null;
  trimRegions: TrimRegion[];
  quickTrimStart: number;
  quickTrimEnd: number;
  webcamPath: string | null;
  // Seconds the webcam started after the screen; its frame for source time u is at u - offset.
  webcamOffset: number;
  webcamSegments: WebcamOverlaySegment[];
  textLanes: TextLaneInput[];
  audioConfig?: ExportAudioConfig;
}

// Nine base-36 characters as a rule; short ids for records the core ignores.
export function randomShortId(random: () => number = Math.random): string {
  return random().toString(36).substring(2, 11);
}

export const getTimelineDuration = (segments: readonly VideoSegment[]): number => timelineDuration(segments);

export function getSourceEnd(segments: readonly VideoSegment[]): number {
  let end = 0;
  for (const s of segments) end = Math.max(end, sourceEndOf(s));
  return end;
}

export function buildSpeedRegions(segments: readonly VideoSegment[]): SpeedRegion[] {
  return segments
    .filter((s) => speedOf(s) !== 1)
    .map((s) => ({ start_time: sourceStartOf(s), end_time: sourceEndOf(s), speed: speedOf(s) }));
}

// The editor's own conversions: targets in capture pixels, the first segment's eases as the defaults.
export const buildZoomRegions = toZoomRegionInputs;
export const getZoomEasing = exportZoomEases;

// The source stretches no segment shows: before, between and after the kept ranges.
export function buildTrimRegions(segments: readonly VideoSegment[], sourceEnd: number, newId: () => string = randomShortId): TrimRegion[] {
  if (segments.length === 0) return [];
  const sorted = [...segments].sort((a, b) => sourceStartOf(a) - sourceStartOf(b));
  const trims: TrimRegion[] = [];
  let cursor = 0;
  for (const s of sorted) {
    const start = sourceStartOf(s);
    if (start > cursor + TRIM_GAP_TOLERANCE) trims.push({ id: newId(), start_time: cursor, end_time: start });
    cursor = Math.max(cursor, sourceEndOf(s));
  }
  if (sourceEnd > 0 && cursor < sourceEnd - TRIM_GAP_TOLERANCE) trims.push({ id: newId(), start_time: cursor, end_time: sourceEnd });
  return trims;
}

export function getQuickTrims(segments: readonly VideoSegment[], sourceEnd: number): { quickTrimStart: number; quickTrimEnd: number } {
  if (segments.length === 0) return { quickTrimStart: 0, quickTrimEnd: 0 };
  const start = Math.min(...segments.map(sourceStartOf));
  const end = Math.max(...segments.map(sourceEndOf));
  return { quickTrimStart: start, quickTrimEnd: sourceEnd > 0 ? sourceEnd - end : 0 };
}

// In timeline order, which is the order the core lays the pieces and their gaps out in.
export function buildSegmentMappings(segments: readonly VideoSegment[]): SegmentMapping[] {
  return [...segments]
    .sort((a, b) => a.startTime - b.startTime)
    .map((s) => ({
      timelineStart: s.startTime,
      timelineEnd: s.endTime,
      sourceStart: sourceStartOf(s),
      sourceEnd: sourceEndOf(s),
      speed: speedOf(s),
      segmentId: s.id,
    }));
}

export function buildVolumeSegments(segments: readonly VideoSegment[], track: 'system' | 'microphone'): VolumeSegment[] {
  const out: VolumeSegment[] = [];
  for (const s of segments) {
    const a = s.audio;
    if (!a) continue;
    const muted = track === 'system' ? a.systemMuted : a.micMuted;
    const volume = track === 'system' ? a.systemVolume : a.micVolume;
    const v = Number.isFinite(volume) ? volume : 1;
    if (muted || Math.abs(v - 1) > VOLUME_TOLERANCE) out.push({ start_time: s.startTime, end_time: s.endTime, volume: muted ? 0 : v });
  }
  return out;
}

export const toPixelCropRegion = (crop: Partial<CropRegion> | null | undefined, width: number, height: number): PixelRect | null =>
  cropRegionToPixels(crop, width, height);

export function exportBackground(p: Pick<EditorProject, 'backgroundType' | 'solidColor' | 'selectedGradient' | 'selectedWallpaper' | 'customWallpaperPath' | 'backgroundBlur' | 'backgroundShadow'>): ExportBackground {
  const blur = p.backgroundBlur > 0 ? { blur: p.backgroundBlur } : {};
  const shadow = p.backgroundShadow;
  switch (p.backgroundType) {
    case 'color': return { type: 'color', color: p.solidColor, ...blur, shadow };
    case 'gradient': return { type: 'gradient', gradientIndex: p.selectedGradient, ...blur, shadow };
    case 'wallpaper': return { type: 'wallpaper', wallpaperId: p.selectedWallpaper, ...blur, shadow };
    case 'custom': return { type: 'image', ...(p.customWallpaperPath ? { customWallpaperPath: p.customWallpaperPath } : {}), ...blur, shadow };
    default: return { type: 'color', color: '#1a1a1a', ...blur, shadow };
  }
}

export function buildBackgroundMusic(music: EditorProject['backgroundMusic'] | null | undefined): BackgroundMusicConfig | undefined {
  if (!music?.enabled || music.source === 'none') return undefined;
  let path: string | undefined;
  if (music.source === 'preset') path = MUSIC_PRESETS.find((m) => m.id === music.presetId)?.file;
  else if (music.source === 'custom' && music.customPath) path = music.customPath;
  if (!path) return undefined;
  return { enabled: true, path, volume: music.volume, fade_out_duration: MUSIC_FADE_OUT_SECONDS };
}

// The intermediate MP4 of a GIF run needs no more than this.
export function getGifSourceBitrate(width: number, height: number, fps: number): number {
  return Math.round(Math.min(10_000_000, Math.max(2_000_000, width * height * fps * 0.2)));
}

// The capture folder with its trailing separator: everything up to the file name.
export function captureFolderOf(videoPath: string): string {
  const cut = Math.max(videoPath.lastIndexOf('/'), videoPath.lastIndexOf('\\'));
  return cut >= 0 ? videoPath.slice(0, cut + 1) : '';
}

export interface AudioInputs {
  videoPath: string;
  sourceDuration: number;
  timelineDuration: number;
  systemAudioOffset?: number;
  micAudioOffset?: number;
  clickTrackPath?: string | null;
}

export function buildAudioEditOptions(project: EditorProject, trims: TrimRegion[], quickTrimStart: number, a: AudioInputs): ExportAudioConfig {
  const folder = captureFolderOf(a.videoPath);
  const segments = project.mainVideoSegments;
  const micAudioPath = folder + 'mic_audio.wav';
  const music = buildBackgroundMusic(project.backgroundMusic);
  const finite = (v: number | undefined): v is number => typeof v === 'number' && Number.isFinite(v);
  const editOptions: AudioEditOptions = {
    trim_regions: trims,
    quick_trim_start: quickTrimStart,
    quick_trim_end: 0,
    speed_regions: buildSpeedRegions(segments),
    volume: 1,
    mic_volume: 1,
    volume_segments: buildVolumeSegments(segments, 'system'),
    mic_volume_segments: buildVolumeSegments(segments, 'microphone'),
    original_duration: a.sourceDuration,
    mic_audio_path: micAudioPath,
    ...(music ? { background_music: music } : {}),
    video_output_duration: a.timelineDuration,
    segment_mappings: buildSegmentMappings(segments),
    ...(a.clickTrackPath ? { click_sound: { path: a.clickTrackPath, volume: 1 } } : {}),
    ...(finite(a.systemAudioOffset) ? { audio_offset: a.systemAudioOffset } : {}),
    ...(finite(a.micAudioOffset) ? { mic_audio_offset: a.micAudioOffset } : {}),
  };
  return { systemAudioPath: folder + 'audio.wav', micAudioPath, editOptions };
}

export interface ExportInputs {
  videoPath: string;
  videoWidth: number;
  videoHeight: number;
  outputWidth: number;
  outputHeight: number;
  fps: number;
  bitrate?: number;
  cursorData: CursorSnapshot[];
  cursorBounds?: ExportConfig['cursorBounds'];
  processedCursorData?: ProcessedCursorData;
  recordingDir: string | null;
  webcamPath: string | null;
  webcamOffset?: number;
  audioConfig?: ExportAudioConfig;
}

export function buildExportConfig(project: EditorProject, i: ExportInputs, trims?: TrimRegion[]): ExportConfig {
  const segments = project.mainVideoSegments;
  const W = i.videoWidth;
  const H = i.videoHeight;
  const sourceEnd = getSourceEnd(segments);
  const easing = getZoomEasing(project.zoomSegments);
  const quick = getQuickTrims(segments, sourceEnd);
  const mode = project.cursorMode;
  const typeMappings = mode === 'custom' ? project.cursorTypeMappings : mode === 'dynamic' ? { arrow: project.dynamicBasePresetId } : undefined;
  return {
    outputWidth: i.outputWidth,
    outputHeight: i.outputHeight,
    videoWidth: W,
    videoHeight: H,
    duration: getTimelineDuration(segments),
    sourceEnd,
    fps: i.fps,
    ...(i.bitrate ? { bitrate: i.bitrate } : {}),
    segments: [...segments],
    padding: project.padding,
    borderRadius: project.borderRadius,
    background: exportBackground(project),
    recordingDir: i.recordingDir ? i.recordingDir.replace(/[\\/]+$/, '') : null,
    zoomRegions: buildZoomRegions(project.zoomSegments, W, H),
    speedRegions: buildSpeedRegions(segments),
    zoomEaseIn: easing.easeIn,
    zoomEaseOut: easing.easeOut,
    zoomEasing: easing.easing,
    motionBlur: { ...project.motionBlur },
    showCursor: project.showCursor,
    cursorSize: project.cursorSize,
    cursorData: i.cursorData,
    cursorBounds: i.cursorBounds ?? { minX: 0, maxX: W, minY: 0, maxY: H },
    cursorMode: mode,
    cursorPresetId: mode === 'fixed' ? project.cursorPresetId : 'system',
    dynamicBasePresetId: project.dynamicBasePresetId,
    ...(typeMappings ? { cursorTypeMappings: typeMappings } : {}),
    clickAnimationType: project.clickAnimationType,
    ...(i.processedCursorData ? { processedCursorData: i.processedCursorData } : {}),
    cropRegion: toPixelCropRegion(project.cropRegion, W, H),
    trimRegions: trims ?? buildTrimRegions(segments, sourceEnd),
    quickTrimStart: quick.quickTrimStart,
    quickTrimEnd: quick.quickTrimEnd,
    webcamPath: i.webcamPath,
    webcamOffset: i.webcamOffset ?? 0,
    webcamSegments: webcamSegmentsFromVideoSegments(segments),
    // One lane per segment, each with its own style (grouping by position would
    // give every segment of a position the first one's look).
    textLanes: textLanesFromTextSegments(project.textSegments),
    ...(i.audioConfig ? { audioConfig: i.audioConfig } : {}),
  };
}
