// One output frame of an export in the page: the scene composer of
// sceneComposer.ts with the backdrop picture loaded the page's way (image
// elements through the asset route; a failure draws the gradient instead).
//
//   loadBackgroundImage, exportRenderParams, FrameMoment, ExportFrameComposer
import { reportError } from '../diagnostics';
import { convertFileSrc } from '../shell/assets';
import { findWallpaper, preloadWallpaper } from '../editor/renderer/wallpapers';
import type { ExportConfig } from './exportConfig';
import { SceneComposer } from './sceneComposer';

export { exportRenderParams, type FrameMoment } from './sceneComposer';

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('image failed to load'));
    img.src = url;
  });
}

const lastComponent = (path: string) => path.split(/[\\/]/).pop() ?? '';

// The wallpaper or custom picture, loaded once before the first frame; a
// failure draws the gradient instead and is reported without the path.
export async function loadBackgroundImage(config: Pick<ExportConfig, 'background' | 'recordingDir'>): Promise<HTMLImageElement | null> {
  const bg = config.background;
  if (bg.type !== 'wallpaper' && bg.type !== 'image') return null;
  if (bg.customWallpaperPath && config.recordingDir) {
    try {
      return await loadImage(convertFileSrc(config.recordingDir + '/' + bg.customWallpaperPath));
    } catch (error) {
      console.error('Failed to load custom wallpaper image:', error);
      reportError(new Error('Failed to load custom wallpaper'), 'streaming_exporter_custom_wallpaper_load', {
        customWallpaperName: lastComponent(bg.customWallpaperPath),
      });
      return null;
    }
  }
  if (bg.wallpaperId) {
    const entry = findWallpaper(bg.wallpaperId);
    if (!entry) return null;
    try {
      return await preloadWallpaper(entry.id, entry.original);
    } catch (error) {
      console.error('Failed to load wallpaper image:', error);
      reportError(new Error(`Failed to load wallpaper: ${bg.wallpaperId}`), 'streaming_exporter_wallpaper_load', { wallpaperId: bg.wallpaperId });
      return null;
    }
  }
  return null;
}

export class ExportFrameComposer extends SceneComposer {
  async load(): Promise<void> {
    this.useBackgroundImage(await loadBackgroundImage(this.config));
  }
}
