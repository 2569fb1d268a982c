// One compose worker of an export: the scene (backdrop, frame, cursor, zoom)
// drawn on an offscreen canvas with the editor's renderer, handed back as a
// VideoFrame the encoder takes as it is. The page sends the frames; several
// workers draw different frames at once.
//
// A VideoFrame made from a canvas shares its pixels until the canvas is drawn
// on again, which then copies them first. So the worker draws on a few
// canvases in turn and takes one whose last frame the encoder has let go of.
import type { ComposeReply, ComposeRequest } from './composePool';
import { SceneComposer } from './sceneComposer';

// The worker's global scope, as far as this file uses it (the page's types are the DOM's).
const scope = self as unknown as {
  postMessage(message: ComposeReply, transfer: Transferable[]): void;
  onmessage: ((event: MessageEvent<ComposeRequest>) => void) | null;
  close(): void;
};

let composer: SceneComposer | null = null;

// About 48 MB of canvases a worker; a 4K frame gets one.
const SLOT_BYTES = 48 * 1024 * 1024;
const MAX_SLOTS = 6;

interface Slot {
  canvas: OffscreenCanvas;
  // The frame last drawn on it, -1 when none.
  frame: number;
}

let slots: Slot[] = [];
let slotLimit = 1;
let size = { width: 0, height: 0 };
// Frames whose scenes the encoders let go of, drawn on one of these slots.
let released = new Set<number>();

function freeSlot(): Slot {
  const free = slots.find((s) => s.frame < 0 || released.has(s.frame));
  if (free) {
    released.delete(free.frame);
    return free;
  }
  if (slots.length < slotLimit) {
    const slot = { canvas: new OffscreenCanvas(size.width, size.height), frame: -1 };
    slots.push(slot);
    return slot;
  }
  // All still in use: the oldest is copied before it is drawn on.
  return slots.reduce((a, b) => (b.frame < a.frame ? b : a));
}

const reply = (message: ComposeReply, transfer: Transferable[] = []) => scope.postMessage(message, transfer);
const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

scope.onmessage = (event: MessageEvent<ComposeRequest>) => {
  const m = event.data;
  if (m.type === 'init') {
    try {
      const { outputWidth: w, outputHeight: h } = m.config;
      size = { width: w, height: h };
      released = new Set();
      const first = { canvas: new OffscreenCanvas(w, h), frame: -1 };
      slots = [first];
      slotLimit = Math.max(1, Math.min(MAX_SLOTS, Math.floor(SLOT_BYTES / Math.max(1, w * h * 4))));
      composer = new SceneComposer(m.config, first.canvas);
      composer.useBackgroundImage(m.background);
      reply({ type: 'ready' });
    } catch (error) {
      reply({ type: 'failed', message: messageOf(error) });
    }
    return;
  }
  if (m.type === 'frame') {
    if (!composer) {
      m.screen?.close();
      reply({ type: 'error', id: m.id, message: 'compose worker not initialised' });
      return;
    }
    const c = composer;
    // The composer draws one frame at a time; the slot is taken when the
    // frame's turn comes, so a later frame never takes it from under it.
    c.composeDecoded(
      m.screen,
      m.at,
      m.prev,
      () => new VideoFrame(c.canvas, { timestamp: m.timestamp, duration: m.duration }),
      () => {
        const slot = freeSlot();
        slot.frame = m.index;
        c.drawOn(slot.canvas);
      },
    ).then(
      (frame) => {
        m.screen?.close();
        reply({ type: 'frame', id: m.id, frame, motionBlurLost: c.motionBlurLost }, [frame]);
      },
      (error: unknown) => {
        m.screen?.close();
        reply({ type: 'error', id: m.id, message: messageOf(error) });
      },
    );
    return;
  }
  if (m.type === 'released') {
    // Only the frames this worker drew on its slots matter to it.
    for (const frame of m.frames) if (slots.some((s) => s.frame === frame)) released.add(frame);
    return;
  }
  if (m.type === 'dispose') {
    composer?.dispose();
    composer = null;
    scope.close();
  }
};
