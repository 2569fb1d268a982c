// Which captures still need a thumbnail, how one is made, and a small pool that
// makes them: a few at a time, so a large library neither floods the core with
// decodes nor waits for the whole batch before its grid shows.
import { styledThumbnailPath } from '../editor/document/documentPath';
import type { RecordingEntry } from './libraryFormat';

export const THUMBNAIL_JOBS = 3;

// Every id is tried at most once while the screen lives: a video FFmpeg cannot
// read would otherwise be retried on every reload, forever.
export function capturesNeedingThumbnail(recordings: readonly RecordingEntry[], attempted: ReadonlySet<string>) {
  return recordings.filter((r) => r.status !== 'failed' && !r.thumbnail_path && !attempted.has(r.id));
}

// Runs `job` over every item with at most `limit` in flight; settles when all have.
export async function runPool<T>(items: readonly T[], limit: number, job: (item: T) => Promise<void>): Promise<void> {
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const item = items[next++] as T;
      try {
        await job(item);
      } catch {
        // A job reports its own failure; the pool keeps going.
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
}

export interface ThumbnailMakers {
  // Draws the capture as its editor document styles it; false when it cannot.
  styled(videoPath: string): Promise<boolean>;
  // FFmpeg's plain frame; answers the file's path, throws on failure.
  plain(recordingId: string): Promise<string>;
}

// The styled thumbnail first, so the card shows the capture as the user
// styled it; a capture never opened in the editor gets FFmpeg's frame.
export async function makeThumbnail(r: RecordingEntry, makers: ThumbnailMakers): Promise<string> {
  if (await makers.styled(r.file_path)) return styledThumbnailPath(r.file_path);
  return makers.plain(r.id);
}
