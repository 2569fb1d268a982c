// The export dialog's arithmetic: output sizes from the resolution choice and
// the canvas shape, the estimates and their texts, and the file names a run
// proposes, derives and refuses.
//
//   ExportFormat, ExportSettings, INITIAL_EXPORT_SETTINGS, RESOLUTION_PRESETS, EXPORT_FORMATS
//   resolutionsFor, applySettingsChange, scaleToShortSide, fitOutputSize
//   getOutputDimensions, estimateFileSizeMb, fileSizeText, exportRenderScale, ExportScene, PLAIN_SCENE
//   exportSceneOf, estimateGifSeconds, estimateExportSeconds
//   durationText, makeDefaultExportName, compressedPathFor, gifSourcePathFor, isCaptureFilePath
import { resolveAspectRatio } from '../editor/renderer/layout';
import type { CropRegion, MotionBlurSettings } from '../editor/state/project';
import type { ZoomSegment } from '../editor/timeline/types';

export type ExportFormat = 'mp4' | 'gif';

export interface ExportSettings {
  format: ExportFormat;
  resolution: string;
  fps: number;
  includeAudio: boolean;
  compressVideo: boolean;
  gifFps: number;
}

export const INITIAL_EXPORT_SETTINGS: Readonly<ExportSettings> = Object.freeze({
  format: 'mp4',
  resolution: '1080p',
  fps: 60,
  includeAudio: true,
  compressVideo: false,
  gifFps: 15,
});

export const GIF_FPS_CHOICES = [10, 15, 24] as const;

export const RESOLUTION_PRESETS: Readonly<Record<string, { label: string; width: number; height: number }>> = Object.freeze({
  '480p': { label: '480p', width: 854, height: 480 },
  '720p': { label: '720p', width: 1280, height: 720 },
  '1080p': { label: '1080p', width: 1920, height: 1080 },
  '1440p': { label: '1440p', width: 2560, height: 1440 },
  '4K': { label: '4K', width: 3840, height: 2160 },
});

export const RESOLUTION_ORDER = ['480p', '720p', '1080p', '1440p', '4K', 'original', 'retina'] as const;

export const EXPORT_FORMATS: Readonly<Record<ExportFormat, { label: string; extension: string; resolutions: readonly string[]; fallback: string }>> = Object.freeze({
  mp4: { label: 'MP4', extension: 'mp4', resolutions: ['720p', '1080p', '1440p', '4K', 'original', 'retina'], fallback: '1080p' },
  gif: { label: 'GIF', extension: 'gif', resolutions: ['480p', '720p', 'original', 'retina'], fallback: '720p' },
});

export const RESOLUTION_LABELS: Readonly<Record<string, string>> = Object.freeze({
  ...Object.fromEntries(Object.entries(RESOLUTION_PRESETS).map(([k, v]) => [k, v.label])),
  original: 'Original',
  retina: 'Retina',
});

// The dialog's tiles, in its order; "Retina" only for a capture taken at a scale above 1.
export function resolutionsFor(format: ExportFormat, captureScaleFactor: number): string[] {
  const offered = EXPORT_FORMATS[format].resolutions;
  return RESOLUTION_ORDER.filter((r) => offered.includes(r) && (r !== 'retina' || captureScaleFactor > 1));
}

export function applySettingsChange(current: ExportSettings, change: Partial<ExportSettings>): ExportSettings {
  const next = { ...current, ...change };
  if (!EXPORT_FORMATS[next.format].resolutions.includes(next.resolution)) next.resolution = EXPORT_FORMATS[next.format].fallback;
  return next;
}

const even = (n: number) => (n % 2 === 0 ? n : n + 1);

// The preset height is the short side: "1080p" of a portrait canvas is 1080 wide.
export function scaleToShortSide(n: number, aspect: number): { width: number; height: number } {
  if (aspect >= 1) return { width: even(Math.round(n * aspect)), height: even(n) };
  return { width: even(n), height: even(Math.round(n / aspect)) };
}

export const MAX_EXPORT_PIXELS = 8_912_896;
export const MAX_EXPORT_SIDE = 4096;

// Within the encoder's budget (8,912,896 pixels, 4096 a side), with even sides.
export function fitOutputSize(w: number, h: number): { width: number; height: number } {
  const s = Math.min(1, Math.sqrt(MAX_EXPORT_PIXELS / (w * h)), MAX_EXPORT_SIDE / Math.max(w, h));
  if (s === 1) return { width: even(w), height: even(h) };
  return { width: Math.max(2, Math.floor((w * s) / 2) * 2), height: Math.max(2, Math.floor((h * s) / 2) * 2) };
}

export interface SizeInputs {
  videoWidth: number;
  videoHeight: number;
  captureScaleFactor: number;
  canvasAspectRatio: string;
  cropRegion?: Partial<CropRegion> | null;
}

export function getOutputDimensions(resolution: string, i: SizeInputs): { width: number; height: number } {
  const W = i.videoWidth > 0 ? i.videoWidth : 1920;
  const H = i.videoHeight > 0 ? i.videoHeight : 1080;
  const A = i.canvasAspectRatio && i.canvasAspectRatio !== 'auto' ? resolveAspectRatio(i.canvasAspectRatio, i.cropRegion, W, H) : null;
  if (resolution === 'original' || resolution === 'retina') {
    const f = resolution === 'retina' ? Math.max(1, i.captureScaleFactor || 1) : 1;
    const w0 = Math.round(W * f);
    const h0 = Math.round(H * f);
    const size = A ? scaleToShortSide(Math.min(w0, h0), A) : { width: w0, height: h0 };
    return fitOutputSize(size.width, size.height);
  }
  const preset = RESOLUTION_PRESETS[resolution] ?? RESOLUTION_PRESETS['1080p']!;
  const size = scaleToShortSide(preset.height, A ?? W / H);
  return fitOutputSize(size.width, size.height);
}

export function estimateFileSizeMb(format: ExportFormat, width: number, height: number, duration: number, gifFps: number): number {
  if (format === 'gif') return (width * height * gifFps * duration * 0.08) / 1_048_576;
  return (10 * ((width * height) / (1920 * 1080)) * duration) / 8;
}

export function fileSizeText(mb: number): string {
  if (mb < 1) return `~${Math.round(mb * 1024)} KB`;
  if (mb < 1024) return `~${Math.round(mb)} MB`;
  return `~${(mb / 1024).toFixed(1)} GB`;
}

// Zoomed frames are cut from a scene drawn this much finer, at most 3.
export function exportRenderScale(zoomRegions: readonly { zoom_level?: number }[]): number {
  const maxZoom = zoomRegions.reduce((m, r) => Math.max(m, r.zoom_level ?? 1), 1);
  return maxZoom > 1 ? Math.min(Math.ceil(maxZoom), 3) : 1;
}

// What an export draws beyond its frame count: the seconds the camera is
// zoomed (ramps included; those frames cannot reuse the scene of the frame
// before and enlarge the picture) and, of those, the ramps, whose moving
// frames are smeared by the motion blur. renderScale: how much finer the
// zoomed backdrop is drawn.
export interface ExportScene {
  renderScale: number;
  zoomedSeconds: number;
  blurredSeconds: number;
}

export const PLAIN_SCENE: Readonly<ExportScene> = Object.freeze({ renderScale: 1, zoomedSeconds: 0, blurredSeconds: 0 });

type ZoomShape = Pick<ZoomSegment, 'level' | 'easeIn' | 'easeOut' | 'startTime' | 'endTime'>;

// The ramps lie outside the zoom, before its start and after its end.
const rampSeconds = (z: ZoomShape) => Math.max(0, z.easeIn) + Math.max(0, z.easeOut);

export function exportSceneOf(zooms: readonly ZoomShape[], motionBlur: Pick<MotionBlurSettings, 'enabled'> | undefined): ExportScene {
  const renderScale = exportRenderScale(zooms.map((z) => ({ zoom_level: z.level })));
  const real = zooms.filter((z) => z.level > 1);
  const zoomedSeconds = real.reduce((sum, z) => sum + Math.max(0, z.endTime - z.startTime) + rampSeconds(z), 0);
  if (!motionBlur?.enabled) return { renderScale, zoomedSeconds, blurredSeconds: 0 };
  return { renderScale, zoomedSeconds, blurredSeconds: real.reduce((sum, z) => sum + rampSeconds(z), 0) };
}

// 44 frames a second at 1280 x 720, slower in proportion to the pixels.
export function estimateGifSeconds(frames: number, pixels: number): number {
  return frames / ((44 * 921_600) / Math.max(1, pixels));
}

// Timed in the shell's browser (2D canvases in memory, WebGL on SwiftShader) on
// eight shared cores, some busy, some quiet: opening the capture and FFmpeg,
// then per frame a part that does not grow with the size (decode, hand-over to
// the encoder) and one that grows with the pixels (drawing, encoding): about
// 25 to 40 frames a second at 720p, 20 to 35 at 1080p, 8 at 2160p. A zoomed
// frame and a smeared one cost more on top: fitted on the zoom bench
// (bench/zoom_blur_bench.mjs) on two and four cores, where one 2x zoom with
// 1 s ramps over 5 s of an 8 s clip took 1.3 to 1.6 times the plain export,
// and its smeared ramps 2.1 to 2.3 times. A zoomed frame is drawn straight at
// the output's size, so it costs about the encoder's extra work on a frame
// unlike the one before, not a finer scene.
const EXPORT_START_SECONDS = 1.5;
const FRAME_SECONDS = 0.016;
const FRAME_SECONDS_PER_1080P = 0.0175;
const ZOOMED_FRAME_SECONDS_PER_1080P = 0.026;
const BLURRED_FRAME_SECONDS_PER_1080P = 0.117;
const PIXELS_1080P = 1920 * 1080;

// The frames at the format's own rate (the settings' fps for MP4), then for a GIF its conversion.
export function estimateExportSeconds(
  format: ExportFormat, width: number, height: number, duration: number, fps: number, gifFps: number,
  scene: Readonly<ExportScene> = PLAIN_SCENE,
): number {
  const rate = format === 'gif' ? gifFps : fps;
  const frames = Math.ceil(duration * rate);
  const pixels = (width * height) / PIXELS_1080P;
  const zoomed = Math.min(frames, Math.ceil(scene.zoomedSeconds * rate));
  const blurred = Math.min(zoomed, Math.ceil(scene.blurredSeconds * rate));
  const drawing = frames * (FRAME_SECONDS + FRAME_SECONDS_PER_1080P * pixels)
    + zoomed * ZOOMED_FRAME_SECONDS_PER_1080P * pixels
    + blurred * BLURRED_FRAME_SECONDS_PER_1080P * pixels;
  const t = EXPORT_START_SECONDS + drawing;
  return format === 'gif' ? t + estimateGifSeconds(frames, width * height) : t;
}

export type DurationUnit = 'seconds' | 'minutes' | 'hours';

// The amount and its unit; the dialog words the unit in the page's language.
export function durationParts(seconds: number): { amount: string; unit: DurationUnit } {
  if (seconds < 60) return { amount: String(Math.round(seconds)), unit: 'seconds' };
  if (seconds < 3600) return { amount: String(Math.round(seconds / 60)), unit: 'minutes' };
  return { amount: (seconds / 3600).toFixed(1), unit: 'hours' };
}

export function durationText(seconds: number): string {
  const p = durationParts(seconds);
  return `~${p.amount} ${p.unit}`;
}

const two = (n: number) => String(n).padStart(2, '0');
const CAPTURE_FOLDER = /^\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2},_(.+?)(?:_\(\d+\))?$/;

export function makeDefaultExportName(videoPath: string, extension: string, now: Date = new Date()): string {
  const date = `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
  const time = `${two(now.getHours())}-${two(now.getMinutes())}`;
  const parts = videoPath.split(/[\\/]/);
  const folder = parts.length >= 2 ? parts[parts.length - 2]! : '';
  const match = CAPTURE_FOLDER.exec(folder);
  if (match) return `Vantelor ${date} ${time}, ${match[1]!.replace(/_/g, ' ')}.${extension}`;
  return `Vantelor ${date} ${time}.${extension}`;
}

export function exportFilterFor(format: string): { name: string; extensions: string[] } {
  const f = EXPORT_FORMATS[format as ExportFormat];
  return f ? { name: f.label, extensions: [f.extension] } : { name: 'Video', extensions: ['mp4'] };
}

// "Clip.MP4" -> "Clip_compressed.mp4"; a name without ".mp4" gets the suffix
// appended. Null when the copy would be the file itself.
export function compressedPathFor(path: string): string | null {
  const out = /\.mp4$/i.test(path) ? path.slice(0, -4) + '_compressed.mp4' : path + '_compressed.mp4';
  return out === path ? null : out;
}

export function gifSourcePathFor(videoPath: string): string {
  const cut = Math.max(videoPath.lastIndexOf('/'), videoPath.lastIndexOf('\\'));
  return videoPath.slice(0, cut + 1) + '_gif_source.mp4';
}

// Files an export must never overwrite: the capture's own media beside its video.
export const CAPTURE_FILE_NAMES = ['recording.mp4', 'webcam.mp4', 'audio.wav', 'mic_audio.wav', '_gif_source.mp4', '_click_sound_export.wav'];

export function isCaptureFilePath(outputPath: string, videoPath: string): boolean {
  const folderOf = (p: string) => p.slice(0, Math.max(p.lastIndexOf('/'), p.lastIndexOf('\\')) + 1);
  const nameOf = (p: string) => p.slice(Math.max(p.lastIndexOf('/'), p.lastIndexOf('\\')) + 1);
  if (outputPath === videoPath) return true;
  return folderOf(outputPath) === folderOf(videoPath) && CAPTURE_FILE_NAMES.includes(nameOf(outputPath).toLowerCase());
}
