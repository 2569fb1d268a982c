import { describe, expect, it } from 'vitest';
import { encoderBehindAfter, encoderLagNotice, parseEncoderLag } from './encoderLag';

describe('encoder lag note', () => {
  it.each([
    ['behind, this capture', false, { recordingId: 'a', behind: true }, 'a', true],
    ['caught up, this capture', true, { recordingId: 'a', behind: false }, 'a', false],
    ['another capture', false, { recordingId: 'b', behind: true }, 'a', false],
    ['another capture keeps the note', true, { recordingId: 'b', behind: false }, 'a', true],
    ['before the bar knows its capture', false, { recordingId: 'a', behind: true }, null, false],
    ['a malformed payload', true, { recordingId: 'a', behind: 'no' }, 'a', true],
    ['no payload', false, null, 'a', false],
  ] as const)('%s', (_name, current, payload, id, want) => {
    expect(encoderBehindAfter(current, payload, id)).toBe(want);
  });

  it('reads only a well-formed payload', () => {
    expect(parseEncoderLag({ recordingId: 'x', behind: true, extra: 1 })).toEqual({ recordingId: 'x', behind: true });
    expect(parseEncoderLag({ behind: true })).toBeNull();
    expect(parseEncoderLag('behind')).toBeNull();
  });

  it('is shown only while behind, in the texts of the language', () => {
    const t = (key: string) => `<${key}>`;
    expect(encoderLagNotice(false, t)).toBeNull();
    expect(encoderLagNotice(true, t)).toEqual({ label: '<recording.encoderLag.label>', detail: '<recording.encoderLag.detail>' });
  });
});
