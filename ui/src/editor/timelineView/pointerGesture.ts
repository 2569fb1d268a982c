// A pointer gesture from press to release: the window hears every move (the
// pointer may leave the strip) and the release, then both listeners go.
export function followPointer(move: (ev: PointerEvent) => void, release: (ev: PointerEvent) => void = () => {}): void {
  const up = (ev: PointerEvent) => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
    release(ev);
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}
