// Where the export dialog is opened from the editor.
export interface EditorExportSlotProps {
  open: boolean;
  onClose: () => void;
  recordingId: string;
  videoPath: string;
  captureScaleFactor: number;
}

export function EditorExportSlot(_props: EditorExportSlotProps) {
  return null;
}
