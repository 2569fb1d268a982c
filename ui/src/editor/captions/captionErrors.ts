// What the captions tab tells the user when a download or a transcription fails.
// The core's error texts name files, digests and engine calls: they go to the
// console and the crash report, and the user reads one of these kinds instead,
// each a sentence of the interface language (editor.caption.errors.<kind>).
export type CaptionErrorKind =
  | 'unverified'
  | 'network'
  | 'storage'
  | 'cancelled'
  | 'unavailable'
  | 'unusable'
  | 'noAudio'
  | 'failed';

// Each row: the kind, then the beginnings of the core's texts that mean it.
const KINDS: ReadonlyArray<readonly [CaptionErrorKind, readonly string[]]> = [
  ['unverified', ['Downloaded file does not match its pinned SHA-256', 'Downloaded file is larger than its pinned size']],
  ['unavailable', ['Model download is not configured']],
  ['cancelled', ['Download cancelled']],
  ['network', ['Download failed with status', 'Download error', 'Failed to start download']],
  [
    'storage',
    [
      'Failed to create temp file',
      'Failed to write chunk',
      'Failed to sync file',
      'Failed to rename temp file',
      'Failed to create whisper models directory',
      'Failed to get whisper models directory',
      'Failed to get model path',
    ],
  ],
  ['unusable', ['Failed to create whisper context', 'Failed to create whisper state', 'Model \'', 'Invalid model type']],
  ['noAudio', ['Audio file not found', 'Failed to open WAV file', 'Failed to read WAV']],
];

export function captionErrorKind(coreText: string): CaptionErrorKind {
  for (const [kind, beginnings] of KINDS) {
    if (beginnings.some((b) => coreText.startsWith(b))) return kind;
  }
  return 'failed';
}
