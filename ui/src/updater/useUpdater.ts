import { useCallback } from 'react';

export type UpdateStatus = 'idle' | 'checking' | 'available' | 'up-to-date' | 'downloading' | 'ready' | 'error';

export interface UpdateProgress {
  percent: number;
}

export interface Updater {
  status: UpdateStatus;
  availableVersion: string | null;
  isForceUpdate: boolean;
  progress: UpdateProgress | null;
  error: string | null;
  checkForUpdate: () => Promise<void>;
  downloadAndInstall: () => Promise<void>;
  restartApp: () => Promise<void>;
}

// The screens' view of the update flow. No update channel is wired into this
// build, so a check finds nothing and the flow stays idle.
export function useUpdater(): Updater {
  const idle = useCallback(async () => {}, []);
  return {
    status: 'idle',
    availableVersion: null,
    isForceUpdate: false,
    progress: null,
    error: null,
    checkForUpdate: idle,
    downloadAndInstall: idle,
    restartApp: idle,
  };
}
