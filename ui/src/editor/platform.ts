// The platform name the editor's choices hang on: key labels (macOS symbols or
// words), the wallpaper family of a new project and the render scale. This
// build runs on Linux; tests and the harness page swap the answer to reach the
// other branches.
export type PlatformName = 'linux' | 'macos' | 'windows';

const BUILD_PLATFORM: PlatformName = 'linux';
let current: PlatformName = BUILD_PLATFORM;

export function platformName(): PlatformName {
  return current;
}

// Tests only: pretend to run elsewhere. `undefined` goes back to the build's own.
export function setPlatformName(name: PlatformName | undefined): void {
  current = name ?? BUILD_PLATFORM;
}

export function isMacPlatform(): boolean {
  return current === 'macos';
}

// Windows draws its pictures at the display's scale factor; elsewhere the
// canvas already works in device pixels of scale 1.
export function platformRenderScale(devicePixelRatio: number): number {
  return current === 'windows' && Number.isFinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
}
