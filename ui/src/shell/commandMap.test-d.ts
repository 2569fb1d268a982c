// Never run, only type-checked (vitest's typecheck pass runs tsc over this file):
// the command and event maps refuse what the core would refuse at run time, and
// an answer is only what its command answers.
import { describe, expectTypeOf, it } from 'vitest';
import type { AudioDevice } from './commandAnswers';
import type { RecordingOptions, StopRecordingResult } from './commandMap.generated';
import { listen } from './events';
import { invoke } from './ipc';

const options: RecordingOptions = {
  capture_mode: 'monitor', fps: 30, resolution: '1080p', include_system_audio: false, include_microphone: false, enable_auto_edit: false,
};

describe('a command call', () => {
  it('names a command the core has', () => {
    // @ts-expect-error a misspelt command name
    void invoke('start_recordin', { options });
    void invoke('start_recording', { options });
  });

  it('gives the arguments the command reads, of their types', () => {
    // @ts-expect-error recordingId is a string
    void invoke('stop_recording', { recordingId: 5 });
    // @ts-expect-error recordingId is required
    void invoke('stop_recording', {});
    // @ts-expect-error a misspelt key, where the right one is required
    void invoke('stop_recording', { recordingID: 'r1' });
    // @ts-expect-error a misspelt key, where the right one may be left out
    void invoke('cancel_chunk_export', { sessionID: 's1' });
    // @ts-expect-error a key the command does not read
    void invoke('stop_recording', { recordingId: 'r1', force: true });
    // @ts-expect-error the window list reads no target
    void invoke('plugin:window|get_all_windows', { label: 'main' });
    // @ts-expect-error the arguments are required
    void invoke('stop_recording');
    // @ts-expect-error list_recordings reads no arguments
    void invoke('list_recordings', { folder: '/tmp' });
    // @ts-expect-error a record's field of the wrong kind (the core's table: fps is a u32)
    void invoke('start_recording', { options: { ...options, fps: '30' } });
    // @ts-expect-error a record's required field left out
    void invoke('start_recording', { options: { fps: 30 } });
    // @ts-expect-error the chunk writer takes bytes and a keyframe flag per chunk
    void invoke('write_encoded_chunks_batch', { chunks: [[new Uint8Array(1), 'key']] });
    void invoke('write_encoded_chunks_batch', { chunks: [[new Uint8Array(1), true]], sessionId: null });
    void invoke('list_recordings');
  });

  it('answers what the command answers, and nothing the caller chooses', () => {
    expectTypeOf(invoke('stop_recording', { recordingId: 'r1' })).resolves.toEqualTypeOf<StopRecordingResult>();
    expectTypeOf(invoke('get_audio_devices')).resolves.toEqualTypeOf<AudioDevice[]>();
    expectTypeOf(invoke('get_picker_still', { display: 0 })).resolves.toEqualTypeOf<string | null>();
    // @ts-expect-error the answer has no such field
    void invoke('stop_recording', { recordingId: 'r1' }).then((stopped) => stopped.ok);
    // @ts-expect-error a number used as a string
    void invoke('get_file_size', { path: '/tmp/a' }).then((size) => size.toUpperCase());
    // @ts-expect-error the caller cannot name the answer's type
    void invoke<{ ok: boolean }>('stop_recording', { recordingId: 'r1' });
  });

  it('answers a field of fixed texts as their union, and a key the core may leave out as optional', () => {
    // @ts-expect-error a status the core never answers
    void invoke('list_recordings').then((list) => list.filter((r) => r.status === 'done'));
    void invoke('list_recordings').then((list) => list.filter((r) => r.status === 'failed'));
    // @ts-expect-error a window without an icon has no "icon" key
    void invoke('get_capture_windows').then((windows) => windows.map((w): string => w.icon));
    void invoke('get_capture_windows').then((windows) => windows.map((w): string => w.icon ?? ''));
  });
});

describe('an event', () => {
  it('names an event the core sends, with its payload', () => {
    // @ts-expect-error an unknown event
    listen('audio-levels', () => {});
    listen('audio-level', (event) => {
      // @ts-expect-error the payload's fields are typed
      const wrong: string = event.payload.rms;
      void wrong;
    });
    listen('export-progress', (event) => {
      // @ts-expect-error the export's progress may be null (not finite)
      const pct: number = event.payload.percentage;
      void pct;
    });
  });
});
