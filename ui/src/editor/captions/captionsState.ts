// The captions values that belong to the whole editor window: they outlive the
// tab, so switching panels and back keeps a running download's progress.
import { atom } from 'jotai';
import type { WhisperModelStatus } from '../../shell/commandAnswers';

export type { WhisperModelStatus };

export type WhisperModelName = 'small' | 'medium';

export const selectedWhisperModelAtom = atom<WhisperModelName>('small');
export const whisperModelsStatusAtom = atom<WhisperModelStatus[]>([]);
export const selectedWhisperModelInstalledAtom = atom(
  (get) => get(whisperModelsStatusAtom).find((s) => s.model === get(selectedWhisperModelAtom))?.installed ?? false,
);
export const whisperDownloadingAtom = atom(false);
export const whisperDownloadPercentAtom = atom(0);
export const whisperDownloadErrorAtom = atom<string | null>(null);
export const captionTranscribingAtom = atom(false);
export const captionTranscribeProgressAtom = atom(0);
