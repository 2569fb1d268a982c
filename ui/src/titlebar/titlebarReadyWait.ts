import { TITLEBAR_ATTRIBUTE, TITLEBAR_BUTTON_CLASS } from './titlebarNames';

export interface TitlebarWaitOptions {
  timeout?: number;
  windowName?: string;
}

export interface TitlebarWaitState {
  isReady: boolean;
  timedOut: boolean;
}

export const DEFAULT_TITLEBAR_TIMEOUT_MS = 3000;

// What the wait needs of the page, so that it runs the same against the real
// document and against a scripted one.
export interface TitlebarEnvironment {
  // The bar and at least one of its buttons are in the document.
  isPresent(): boolean;
  // Reads the first button's layout height, which makes the web view lay the
  // document out now.
  measureFirstButton(): void;
  // Calls back on every child element added or removed anywhere under the
  // body; returns the function that stops observing.
  observeBody(onChange: () => void): () => void;
  requestFrame(callback: () => void): number;
  cancelFrame(handle: number): void;
  setTimer(callback: () => void, ms: number): ReturnType<typeof setTimeout>;
  clearTimer(handle: ReturnType<typeof setTimeout>): void;
}

export interface TitlebarWait {
  readonly state: TitlebarWaitState;
  stop(): void;
}

// Waits until the overlay title bar is in the document and laid out, for at
// most `timeout` ms. On a shell without an overlay title bar the page is ready
// at once. `onChange` hears each new state; neither flag ever goes back.
export function titlebarReadyWait(
  options: TitlebarWaitOptions,
  env: TitlebarEnvironment,
  waitsForOverlayTitlebar: boolean,
  onChange: (state: TitlebarWaitState) => void,
): TitlebarWait {
  const timeout = options.timeout ?? DEFAULT_TITLEBAR_TIMEOUT_MS;
  let state: TitlebarWaitState = { isReady: !waitsForOverlayTitlebar, timedOut: false };
  let active = true;
  let settling = false;
  let stopObserving: (() => void) | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const frames = new Set<number>();

  const update = (next: TitlebarWaitState) => {
    state = next;
    onChange(state);
  };

  const release = () => {
    stopObserving?.();
    stopObserving = null;
    if (timer !== null) env.clearTimer(timer);
    timer = null;
  };

  const settle = () => {
    if (settling) return;
    settling = true;
    release();
    env.measureFirstButton();
    const outer = env.requestFrame(() => {
      frames.delete(outer);
      const inner = env.requestFrame(() => {
        frames.delete(inner);
        if (active) update({ isReady: true, timedOut: false });
      });
      frames.add(inner);
    });
    frames.add(outer);
  };

  const wait: TitlebarWait = {
    get state() {
      return state;
    },
    stop() {
      active = false;
      release();
      for (const frame of frames) env.cancelFrame(frame);
      frames.clear();
    },
  };

  if (!waitsForOverlayTitlebar) return wait;
  if (env.isPresent()) {
    settle();
    return wait;
  }
  stopObserving = env.observeBody(() => {
    if (active && !settling && env.isPresent()) settle();
  });
  timer = env.setTimer(() => {
    timer = null;
    if (!active || settling) return;
    release();
    update({ isReady: true, timedOut: true });
  }, timeout);
  return wait;
}

export function documentTitlebarEnvironment(doc: Document = document): TitlebarEnvironment {
  const firstButton = () => doc.querySelector<HTMLElement>(`.${TITLEBAR_BUTTON_CLASS}`);
  return {
    isPresent: () => doc.querySelector(`[${TITLEBAR_ATTRIBUTE}]`) !== null && firstButton() !== null,
    measureFirstButton: () => {
      void firstButton()?.offsetHeight;
    },
    observeBody: (onChange) => {
      const observer = new MutationObserver(onChange);
      observer.observe(doc.body, { childList: true, subtree: true });
      return () => observer.disconnect();
    },
    requestFrame: (cb) => requestAnimationFrame(() => cb()),
    cancelFrame: (handle) => cancelAnimationFrame(handle),
    setTimer: (cb, ms) => setTimeout(cb, ms),
    clearTimer: (handle) => clearTimeout(handle),
  };
}
