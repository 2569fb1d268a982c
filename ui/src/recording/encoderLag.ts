// While a capture's encoder cannot keep up with real time, the core leaves frames
// out (the video keeps its length) and says so with "encoder-lag"; the bar shows a
// short note until it keeps up again. Events of another capture change nothing.
export interface EncoderLagPayload {
  recordingId: string;
  behind: boolean;
}

export function parseEncoderLag(payload: unknown): EncoderLagPayload | null {
  if (payload === null || typeof payload !== 'object') return null;
  const { recordingId, behind } = payload as { recordingId?: unknown; behind?: unknown };
  if (typeof recordingId !== 'string' || typeof behind !== 'boolean') return null;
  return { recordingId, behind };
}

// Whether the bar of `recordingId` shows the note after `payload`.
export function encoderBehindAfter(current: boolean, payload: unknown, recordingId: string | null): boolean {
  const lag = parseEncoderLag(payload);
  if (!lag || recordingId === null || lag.recordingId !== recordingId) return current;
  return lag.behind;
}

export interface EncoderLagNotice {
  label: string;
  detail: string;
}

export function encoderLagNotice(behind: boolean, t: (key: string) => string): EncoderLagNotice | null {
  if (!behind) return null;
  return { label: t('recording.encoderLag.label'), detail: t('recording.encoderLag.detail') };
}
