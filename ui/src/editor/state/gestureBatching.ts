// Turning slider drags and colour picks into one undo step each. A gesture
// begins at a pointer-down inside one of the UI kit's sliders or at input from
// a colour field, and ends at pointer-up or cancel, at the colour field's
// change or blur, when the window loses focus, and when the listeners are
// removed. Between the two, writes touch only the live project.
//
//   isSliderTarget, isColourInput, installGestureBatching
const SLIDER_SELECTOR = '.rt-SliderRoot, [data-radix-slider-root], [role="slider"]';

interface Closest {
  closest?: (selector: string) => unknown;
}

export function isSliderTarget(target: EventTarget | null): boolean {
  const el = target as Closest | null;
  return typeof el?.closest === 'function' && el.closest(SLIDER_SELECTOR) !== null;
}

export function isColourInput(target: EventTarget | null): boolean {
  const el = target as { tagName?: string; type?: string } | null;
  return el?.tagName === 'INPUT' && el.type === 'color';
}

export function installGestureBatching(
  control: (action: 'begin' | 'end') => void,
  doc: Pick<Document, 'addEventListener' | 'removeEventListener'> = document,
  win: Pick<Window, 'addEventListener' | 'removeEventListener'> = window,
): () => void {
  const begin = () => control('begin');
  const end = () => control('end');
  const onPointerDown = (e: Event) => {
    if (isSliderTarget(e.target)) begin();
  };
  const onColourInput = (e: Event) => {
    if (isColourInput(e.target)) begin();
  };
  const onColourDone = (e: Event) => {
    if (isColourInput(e.target)) end();
  };
  const listeners: [Pick<EventTarget, 'addEventListener' | 'removeEventListener'>, string, (e: Event) => void, boolean][] = [
    [doc, 'pointerdown', onPointerDown, true],
    [doc, 'input', onColourInput, true],
    [doc, 'change', onColourDone, true],
    [doc, 'focusout', onColourDone, true],
    [win, 'pointerup', end, true],
    [win, 'pointercancel', end, true],
    [win, 'blur', end, false],
  ];
  for (const [target, type, handler, capture] of listeners) target.addEventListener(type, handler, capture);
  return () => {
    for (const [target, type, handler, capture] of listeners) target.removeEventListener(type, handler, capture);
    end();
  };
}
