import { describe, expect, it } from 'vitest';
import { captionErrorKind } from './captionErrors';

describe('captionErrorKind', () => {
  it.each([
    ['Downloaded file does not match its pinned SHA-256: ggml-small.bin', 'unverified'],
    ['Downloaded file is larger than its pinned size: ggml-small.bin', 'unverified'],
    ['Download failed with status: 404 Not Found', 'network'],
    ['Download error: Operation too slow. Less than 1 bytes/sec transferred the last 60 seconds', 'network'],
    ['Failed to start download: Could not resolve host: huggingface.co', 'network'],
    ['Failed to write chunk: No space left on device (os error 28)', 'storage'],
    ['Download cancelled', 'cancelled'],
    ['Model download is not configured: no pinned SHA-256 for ggml-medium.bin', 'unavailable'],
    ['Failed to create whisper context: Failed to create a new whisper context.', 'unusable'],
    ["Model 'Medium' is not installed", 'unusable'],
    ['Audio file not found: "/x/mic_audio.wav"', 'noAudio'],
    ['Transcription failed: Generic whisper error. Varies depending on the function. Error code: -6', 'failed'],
    ['something new', 'failed'],
  ])('%s -> %s', (text, kind) => {
    expect(captionErrorKind(text)).toBe(kind);
  });
});
