// Where each recorded track sits against the screen video. One rule serves
// preview, playback and export: a track's offset is how much later than the
// screen it started, and at source time t the track is at t - offset (before
// 0: not started yet). Without timings the tracks are taken to have ended
// together, so a shorter track started later by the difference.
//
//   TrackSync, trackOffset, systemAudioOffset, micAudioOffset, webcamOffset, trackPositionAt
export interface TrackSync {
  screen_start_offset_ms?: number;
  system_audio_start_offset_ms?: number;
  mic_start_offset_ms?: number;
  webcam_start_offset_ms?: number;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function trackOffset(
  sync: TrackSync | null | undefined,
  key: 'system_audio_start_offset_ms' | 'mic_start_offset_ms' | 'webcam_start_offset_ms',
  trackDuration: number,
  videoDuration: number,
): number {
  const start = sync?.[key];
  if (finite(start)) return (start - (finite(sync?.screen_start_offset_ms) ? sync.screen_start_offset_ms : 0)) / 1000;
  if (trackDuration > 0 && videoDuration > 0) return videoDuration - trackDuration;
  return 0;
}

export const systemAudioOffset = (sync: TrackSync | null | undefined, audioDuration: number, videoDuration: number) =>
  trackOffset(sync, 'system_audio_start_offset_ms', audioDuration, videoDuration);

export const micAudioOffset = (sync: TrackSync | null | undefined, micDuration: number, videoDuration: number) =>
  trackOffset(sync, 'mic_start_offset_ms', micDuration, videoDuration);

// The webcam's length is not known before its video loads; without timings it starts with the screen.
export const webcamOffset = (sync: TrackSync | null | undefined, webcamDuration = 0, videoDuration = 0) =>
  trackOffset(sync, 'webcam_start_offset_ms', webcamDuration, videoDuration);

// The track's own time at source time t; negative while the track has not started.
export function trackPositionAt(sourceTime: number, offset: number): number {
  return sourceTime - offset;
}
