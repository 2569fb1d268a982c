// The packaged wallpapers: four families in a fixed order, each wallpaper in
// three sizes (grid thumbnail, display image for the preview and the styled
// thumbnail, full-size original for the export), and the page's image cache.
//
//   WALLPAPER_GROUPS, findWallpaper, preloadWallpaper, cachedWallpaper
export interface WallpaperEntry {
  id: string;
  thumbnail: string;
  src: string;
  original: string;
}

export interface WallpaperGroup {
  id: string;
  nameKey: string;
  wallpapers: WallpaperEntry[];
}

const BASE = '/assets/wallpapers';

function group(id: string, count: number, pngOriginals: readonly number[] | 'all'): WallpaperGroup {
  const wallpapers: WallpaperEntry[] = [];
  for (let n = 1; n <= count; n++) {
    const wid = `${id}-${String(n).padStart(3, '0')}`;
    const ext = pngOriginals === 'all' || pngOriginals.includes(n) ? 'png' : 'jpg';
    wallpapers.push({
      id: wid,
      thumbnail: `${BASE}/thumbnails/${wid}.webp`,
      src: `${BASE}/${wid}.webp`,
      original: `${BASE}/originals/${wid}.${ext}`,
    });
  }
  return { id, nameKey: `editor.background.categories.${id}`, wallpapers };
}

export const WALLPAPER_GROUPS: readonly WallpaperGroup[] = Object.freeze([
  group('macos', 20, [3, 4]),
  group('glassmorphism', 2, 'all'),
  group('sunset', 4, 'all'),
  group('windows', 6, [5]),
]);

const BY_ID: ReadonlyMap<string, WallpaperEntry> = new Map(
  WALLPAPER_GROUPS.flatMap((g) => g.wallpapers.map((w) => [w.id, w] as const)),
);

export function findWallpaper(id: string | null | undefined): WallpaperEntry | undefined {
  return typeof id === 'string' ? BY_ID.get(id) : undefined;
}

// Shared by every renderer of the page and never emptied: a wallpaper once
// loaded is drawn at once by the next preview, thumbnail or export.
const wallpaperImageCache = new Map<string, HTMLImageElement>();

export function cachedWallpaper(id: string | null | undefined): HTMLImageElement | undefined {
  return typeof id === 'string' ? wallpaperImageCache.get(id) : undefined;
}

export function preloadWallpaper(id: string, url: string): Promise<HTMLImageElement> {
  const cached = wallpaperImageCache.get(id);
  if (cached?.complete && cached.naturalWidth > 0) return Promise.resolve(cached);
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    img.onload = () => {
      wallpaperImageCache.set(id, img);
      resolve(img);
    };
    img.onerror = () => reject(new Error(`Failed to load wallpaper ${id}`));
    img.src = url;
  });
}
