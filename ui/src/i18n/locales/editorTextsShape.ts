// The shape every language's block of these texts has.
export interface EditorTexts {
  errors: { loadFailed: string; videoUnplayable: string; cursorDataUnreadable: string };
  undo: { label: string; mac: string; windows: string };
  redo: { label: string; mac: string; windows: string };
  reset: string;
  resetConfirm: { title: string; description: string };
  exportVideo: string;
  closeWindow: string;
  preview: { togglePlayPause: string };
  controls: { play: string; pause: string };
  timeline: {
    splitVideo: string; selectedCount: string; delete: string; splitAtCursor: string; splitAtPlayhead: string;
    duplicate: string; empty: string; restore: string; removeGap: string; noSpaceForSegment: string;
  };
  zoom: { connectedTooltip: string };
  notices: { unreadable: string; setAsideFailed: string; saveFailed: string; soundUnavailable: string; playbackFailed: string };
  unsavedClose: { title: string; description: string; keep: string; close: string };
}
