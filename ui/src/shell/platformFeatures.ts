// What the window shell of this platform can do. The pages ask here instead of
// reading the user agent. These are the Linux shell's facts; once the core
// reports its features, `applyPlatformFeatures` takes its answer.
export interface PlatformFeatures {
  // The Windows-style overlay title bar is injected after load, so pages wait
  // for it before asking to be shown. Elsewhere they are ready at once.
  overlayTitlebar: boolean;
  // Window chrome and picker variants drawn as on Windows (drag strip from the
  // left edge, the Windows wallpaper family for new projects).
  windowsChrome: boolean;
  acrylic: boolean;
  transparentWindows: boolean;
  snapOverlay: boolean;
}

export const LINUX_PLATFORM_FEATURES: Readonly<PlatformFeatures> = Object.freeze({
  overlayTitlebar: false,
  windowsChrome: false,
  acrylic: false,
  transparentWindows: false,
  snapOverlay: false,
});

let current: Readonly<PlatformFeatures> = LINUX_PLATFORM_FEATURES;

export function platformFeatures(): Readonly<PlatformFeatures> {
  return current;
}

export function applyPlatformFeatures(reported: Partial<PlatformFeatures>): void {
  const next: PlatformFeatures = { ...current };
  for (const key of Object.keys(LINUX_PLATFORM_FEATURES) as (keyof PlatformFeatures)[]) {
    const value = reported[key];
    if (typeof value === 'boolean') next[key] = value;
  }
  current = Object.freeze(next);
}
