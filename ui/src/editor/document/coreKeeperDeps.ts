// The keeper's file commands and helpers as the core and the renderer give them.
import { reportError } from '../../diagnostics/crashReport';
import { invoke } from '../../shell/ipc';
import { keystrokeOverlaysForNewProject } from '../keystrokes/keystrokeOverlays';
import { renderStyledThumbnail } from '../renderer/styledThumbnail';
import type { KeeperDeps, KeeperFiles } from './documentKeeper';

export const coreKeeperFiles: KeeperFiles = {
  readText: (path) => invoke('read_text_file', { path }),
  writeText: async (path, content) => {
    await invoke('write_text_file', { path, content });
  },
  rename: async (from, to) => {
    await invoke('rename_file', { from, to });
  },
  fileSize: (path) => invoke('get_file_size', { path }),
};

export const coreKeeperDeps: KeeperDeps = {
  files: coreKeeperFiles,
  keystrokeText: keystrokeOverlaysForNewProject,
  renderThumbnail: (videoPath, thumbnailPath, doc, folder) => renderStyledThumbnail(videoPath, thumbnailPath, doc, folder),
  reportError,
  now: () => Date.now(),
};
