// The update flow's rules that need no page: which update is mandatory, how the
// download events move the progress, and when a return to the window re-checks.

export interface UpdateProgress {
  downloaded: number;
  total: number | null;
  percent: number;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

export const RECHECK_INTERVAL_MS = 3_600_000;

const FORCE_MARKER = '[Force]';
const MINIMUM_VERSION = /!\((\d+\.\d+\.\d+)\)/;

// Whether version a is lower than b, part by part as numbers; a missing part
// counts as 0 and a part that isn't a number ties.
export function isVersionLower(a: string, b: string): boolean {
  const pa = a.split('.').map(Number);
  const pb = b.split('.').map(Number);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (x < y) return true;
    if (x > y) return false;
  }
  return false;
}

export function minimumVersion(notes: string | null | undefined): string | null {
  return notes ? (MINIMUM_VERSION.exec(notes)?.[1] ?? null) : null;
}

export function isForceUpdate(notes: string | null | undefined, runningVersion: string): boolean {
  if (!notes) return false;
  if (notes.includes(FORCE_MARKER)) return true;
  const min = minimumVersion(notes);
  return min !== null && isVersionLower(runningVersion, min);
}

export function progressAfter(progress: UpdateProgress | null, e: DownloadEvent): UpdateProgress {
  const now = progress ?? { downloaded: 0, total: null, percent: 0 };
  switch (e.event) {
    case 'Started':
      return { downloaded: 0, total: e.data.contentLength ?? null, percent: 0 };
    case 'Progress': {
      const downloaded = now.downloaded + e.data.chunkLength;
      const percent = now.total ? Math.round((downloaded / now.total) * 100) : 0;
      return { downloaded, total: now.total, percent };
    }
    case 'Finished':
      return { downloaded: now.total ?? now.downloaded, total: now.total, percent: 100 };
  }
}

// On focus or visibility: check again only when the last check started an hour ago or more.
export function recheckDecision(now: number, lastCheck: number): { check: true } | { check: false; elapsedSeconds: number } {
  const elapsed = now - lastCheck;
  if (elapsed < RECHECK_INTERVAL_MS) return { check: false, elapsedSeconds: Math.round(elapsed / 1000) };
  return { check: true };
}
