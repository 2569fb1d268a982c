// One audio context for the page, shared by every preview; reopened when a
// previous one was closed and woken when the page's policy suspended it.
let shared: AudioContext | null = null;

export async function pageAudioContext(): Promise<AudioContext> {
  if (!shared || shared.state === 'closed') shared = new AudioContext();
  if (shared.state === 'suspended') await shared.resume();
  return shared;
}
