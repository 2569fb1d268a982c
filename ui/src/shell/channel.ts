import { eventsConnected, listen, type UnlistenFn } from './events';

// A channel handed to one command call (its id goes in the arguments): the core
// sends the call's messages to this window as "channel-message" events.
export class Channel<T> {
  readonly id: number;
  private readonly seen: T[] = [];
  private readonly waiters = new Set<() => void>();
  private readonly unlisten: UnlistenFn;

  constructor(onMessage: (message: T) => void) {
    this.id = Channel.nextId++;
    this.unlisten = listen('channel-message', ({ payload }) => {
      if (payload?.id !== this.id) return;
      const message = payload.message as T;
      this.seen.push(message);
      onMessage(message);
      for (const wake of [...this.waiters]) wake();
    });
  }

  // Resolves once the page hears the core, so no message of the call is missed.
  ready(): Promise<void> {
    return eventsConnected();
  }

  // The command's answer and its messages travel apart: a caller that needs the
  // last message waits for it, at most `ms`.
  until(matches: (message: T) => boolean, ms: number): Promise<boolean> {
    if (this.seen.some(matches)) return Promise.resolve(true);
    return new Promise((resolve) => {
      const done = (found: boolean) => {
        clearTimeout(timer);
        this.waiters.delete(wake);
        resolve(found);
      };
      const wake = () => {
        if (this.seen.some(matches)) done(true);
      };
      const timer = setTimeout(() => done(false), ms);
      this.waiters.add(wake);
    });
  }

  close(): void {
    this.unlisten();
  }

  // Unique within the page; a random start keeps two pages of one window apart.
  private static nextId = 1 + Math.floor(Math.random() * 1_000_000_000);
}
