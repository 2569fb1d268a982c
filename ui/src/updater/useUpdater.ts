import { useEffect, useState, useSyncExternalStore } from 'react';
import { reportError } from '../diagnostics';
import { Channel } from '../shell/channel';
import { invoke } from '../shell/ipc';
import { UpdaterFlow, type UpdaterDeps, type UpdaterState } from './updaterFlow';
import type { DownloadEvent } from './updaterRules';

export type { UpdateProgress } from './updaterRules';
export type { UpdateStatus, UpdateDescription } from './updaterFlow';

export interface Updater extends UpdaterState {
  checkForUpdate: () => Promise<void>;
  downloadAndInstall: () => Promise<void>;
  restartApp: () => Promise<void>;
}

const pageDeps: UpdaterDeps = {
  check: () => invoke('plugin:updater|check'),
  runningVersion: () => invoke('plugin:app|version'),
  downloadAndInstall: async (rid, channelId) => {
    await invoke('plugin:updater|download_and_install', { rid, onEvent: channelId });
  },
  restart: async () => {
    await invoke('plugin:process|restart');
  },
  openChannel: (onEvent) => new Channel<DownloadEvent>(onEvent),
  report: reportError,
};

// The screens' view of the update flow: one independent flow per page that uses it.
export function useUpdater(): Updater {
  const [flow] = useState(() => new UpdaterFlow(pageDeps));
  const state = useSyncExternalStore(flow.subscribe, flow.snapshot);
  useEffect(() => flow.watchReturns(window, document), [flow]);
  return {
    ...state,
    checkForUpdate: flow.checkForUpdate,
    downloadAndInstall: flow.downloadAndInstall,
    restartApp: flow.restartApp,
  };
}
