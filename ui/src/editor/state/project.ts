// The editor's project state and the values a new project starts with. Area
// captures start flush: no padding, square corners and the capture's own shape.
//
//   EditorProject, EDITOR_PROJECT_FIELDS, createDefaultProject, newProjectDefaults
//   pickDefaultWallpaper, captureDraw, isAreaCapture
import { platformName } from '../platform';
import { WALLPAPER_GROUPS } from '../renderer/wallpapers';
import type { TimelineTextSegment, VideoSegment, ZoomSegment } from '../timeline/types';

export interface MotionBlurSettings {
  enabled: boolean;
  strength: number;
  samples: number;
  shutterAngle: number;
}

export interface CropRegion {
  enabled: boolean;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface BackgroundMusic {
  enabled: boolean;
  source: string;
  presetId: string | null;
  customPath: string | null;
  volume: number;
}

export interface EditorProject {
  mainVideoSegments: VideoSegment[];
  textSegments: TimelineTextSegment[];
  zoomSegments: ZoomSegment[];
  webcamSegments: unknown[];
  backgroundType: string;
  backgroundBlur: number;
  backgroundShadow: number;
  padding: number;
  selectedWallpaper: string;
  selectedGradient: number;
  solidColor: string;
  customWallpaperPath: string | null;
  borderRadius: number;
  showCursor: boolean;
  cursorSize: number;
  cursorMode: string;
  cursorPresetId: string;
  dynamicBasePresetId: string;
  cursorTypeMappings: Record<string, string>;
  cursorSmoothingPreset: string;
  clickAnimationType: string;
  clickSoundType: string;
  clickSoundVolume: number;
  motionBlur: MotionBlurSettings;
  cropRegion: CropRegion;
  cropAspectRatio: string;
  canvasAspectRatio: string;
  backgroundMusic: BackgroundMusic;
}

export const EDITOR_PROJECT_FIELDS = [
  'mainVideoSegments', 'textSegments', 'zoomSegments', 'webcamSegments', 'backgroundType', 'backgroundBlur',
  'backgroundShadow', 'padding', 'selectedWallpaper', 'selectedGradient', 'solidColor', 'customWallpaperPath',
  'borderRadius', 'showCursor', 'cursorSize', 'cursorMode', 'cursorPresetId', 'dynamicBasePresetId',
  'cursorTypeMappings', 'cursorSmoothingPreset', 'clickAnimationType', 'clickSoundType', 'clickSoundVolume',
  'motionBlur', 'cropRegion', 'cropAspectRatio', 'canvasAspectRatio', 'backgroundMusic',
] as const satisfies readonly (keyof EditorProject)[];

// A wallpaper of the platform's family, chosen once per page load by the caller.
export function pickDefaultWallpaper(random: () => number = Math.random): string {
  const group = platformName() === 'windows' ? 'windows' : 'macos';
  const wallpapers = WALLPAPER_GROUPS.find((g) => g.id === group)?.wallpapers ?? [];
  if (wallpapers.length === 0) return group === 'windows' ? 'windows-001' : 'macos-006';
  return wallpapers[Math.min(wallpapers.length - 1, Math.floor(random() * wallpapers.length))]!.id;
}

export function isAreaCapture(captureMode: string | null | undefined): boolean {
  return captureMode === 'area' || captureMode === 'custom_area';
}

export function createDefaultProject(selectedWallpaper: string): EditorProject {
  return {
    mainVideoSegments: [],
    textSegments: [],
    zoomSegments: [],
    webcamSegments: [],
    backgroundType: 'wallpaper',
    backgroundBlur: 50,
    backgroundShadow: 50,
    padding: 8,
    selectedWallpaper,
    selectedGradient: 0,
    solidColor: '#1a1a1a',
    customWallpaperPath: null,
    borderRadius: 16,
    showCursor: true,
    cursorSize: 96,
    cursorMode: 'dynamic',
    cursorPresetId: 'system',
    dynamicBasePresetId: 'default',
    cursorTypeMappings: {},
    cursorSmoothingPreset: 'medium',
    clickAnimationType: 'wave',
    clickSoundType: 'none',
    clickSoundVolume: 0.5,
    motionBlur: { enabled: true, strength: 0.04, samples: 6, shutterAngle: 0.2 },
    cropRegion: { enabled: false, x: 0, y: 0, width: 1, height: 1 },
    cropAspectRatio: 'free',
    canvasAspectRatio: '16:9',
    backgroundMusic: { enabled: false, source: 'none', presetId: null, customPath: null, volume: 0.5 },
  };
}

// A draw in [0, 1) fixed by the capture's id (FNV-1a): the wallpaper a new
// project gets varies from capture to capture, but one capture gets the same one
// each time, so a reset in a later editor gives back what its first editor showed.
export function captureDraw(recordingId: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < recordingId.length; i++) {
    hash ^= recordingId.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash / 2 ** 32;
}

function pageRecordingId(): string | null {
  if (typeof location === 'undefined') return null;
  return new URLSearchParams(location.search).get('recordingId') || null;
}

// The page's wallpaper pick, made once when this module loads: the capture's
// own in an editor, a free draw on pages without one.
const PAGE_RECORDING = pageRecordingId();
const PAGE_WALLPAPER = pickDefaultWallpaper(PAGE_RECORDING ? () => captureDraw(PAGE_RECORDING) : Math.random);

export function newProjectDefaults(captureMode?: string | null, wallpaper: string = PAGE_WALLPAPER): EditorProject {
  const project = createDefaultProject(wallpaper);
  if (isAreaCapture(captureMode)) return { ...project, padding: 0, borderRadius: 0, canvasAspectRatio: 'auto' };
  return project;
}
