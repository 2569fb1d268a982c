// The editor's title for a capture folder name such as
// "2025-01-31_14-05-09,_Browser_(2)" → "2025-01-31 14:05:09, Browser (2)".
const CAPTURE_NAME = /^(\d{4}-\d{2}-\d{2})_(\d{2})-(\d{2})-(\d{2}),_(.+?)(?:_\((\d+)\))?$/;

export function formatRecordingTitle(recordingId: string): string {
  const m = CAPTURE_NAME.exec(recordingId);
  if (!m) return recordingId.replace(/_/g, ' ');
  const [, date, hh, mm, ss, title, n] = m;
  const base = `${date} ${hh}:${mm}:${ss}, ${title!.replace(/_/g, ' ')}`;
  return n ? `${base} (${n})` : base;
}

// Export renders at the capture's own pixel density: a video decoded wider
// than its metadata says was captured on a scaled display.
export function captureScaleFactor(elementWidth: number, metadataWidth: number | undefined, isMac: boolean): number {
  if (!(elementWidth > 0)) return 1;
  if (metadataWidth && metadataWidth > 0) return Math.max(1, Math.round(elementWidth / metadataWidth));
  return isMac ? 2 : 1;
}
