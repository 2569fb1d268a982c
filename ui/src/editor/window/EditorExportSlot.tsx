// Where the export dialog is opened from the editor.
import { ExportDialog } from '../../export/ExportDialog';

export interface EditorExportSlotProps {
  open: boolean;
  onClose: () => void;
  recordingId: string;
  videoPath: string;
  captureScaleFactor: number;
}

export function EditorExportSlot(props: EditorExportSlotProps) {
  return <ExportDialog {...props} />;
}
