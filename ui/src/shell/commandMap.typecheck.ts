// Compiled by the type check only (never run): the command and event maps refuse
// what the core would refuse at run time.
import { listen } from './events';
import { invoke } from './ipc';

export function refusedByTheTypeCheck(): void {
  // @ts-expect-error a misspelt command name
  void invoke('start_recordin', { options: {} });
  // @ts-expect-error an argument of the wrong type
  void invoke('stop_recording', { recordingId: 5 });
  // @ts-expect-error a missing argument
  void invoke('stop_recording', {});
  // @ts-expect-error an unknown event
  listen('audio-levels', () => {});
  listen('audio-level', (event) => {
    // @ts-expect-error the payload's fields are typed
    const wrong: string = event.payload.rms;
    void wrong;
  });
  void invoke<unknown[]>('get_audio_devices');
  void invoke('stop_recording', { recordingId: 'r1' });
}
