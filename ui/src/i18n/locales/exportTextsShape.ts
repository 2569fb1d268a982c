// The shape every language's block of these texts has.
export interface ExportTexts {
  title: string;
  format: string;
  resolution: string;
  fpsUnit: string;
  frameRate: string;
  compressVideo: { title: string; description: string; progress: string };
  estimatedSize: string;
  estimatedTime: string;
  units: { seconds: string; minutes: string; hours: string };
  gif: { longVideoWarning: string; progress: string };
  exportVideo: string;
  cancelExport: string;
  failed: string;
  motionBlurDisabled: string;
  progress: { finalizing: string; elapsed: string; encoding: string; tips: Record<string, string> };
}
