// What the editor window hands the export dialog when it opens it. The dialog
// itself comes from whoever mounts the window (app/): export/ reads the editor's
// project and renderer, so the editor never imports the export.
import type { ComponentType } from 'react';

export interface EditorExportProps {
  open: boolean;
  onClose: () => void;
  recordingId: string;
  videoPath: string;
  captureScaleFactor: number;
  // The recording's own size, which the zooms' targets and the preview are measured in.
  videoWidth: number;
  videoHeight: number;
}

export type EditorExportDialog = ComponentType<EditorExportProps>;
