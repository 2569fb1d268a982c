// Sizes that should look the same on any video: the cursor and the keystroke
// text of a new project scale with the video's height against 1080 lines.
//
//   scaleSizeForVideoHeight (also scaleToVideoHeight)
export function scaleSizeForVideoHeight(height: number, base = 64, min = 12, max = 256): number {
  if (!Number.isFinite(height) || height <= 0) return Math.min(max, Math.max(min, base));
  // Math.round rounds halves up, as sizes should.
  return Math.min(max, Math.max(min, Math.round((base * height) / 1080)));
}

export const scaleToVideoHeight = scaleSizeForVideoHeight;
