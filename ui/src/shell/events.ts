import type { ShellEventName, ShellEventPayloads } from './commandMap';
import { currentWindowLabel } from './label';

export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

export type EventHandler<T = unknown> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

const FIRST_RECONNECT_DELAY_MS = 500;
const MAX_RECONNECT_DELAY_MS = 5000;

// Messages from the core are {"event": name, "payload": value}; anything else
// on the socket is ignored rather than thrown into a listener.
export function parseEventMessage(data: unknown): ShellEvent | null {
  if (typeof data !== 'string') return null;
  let msg: unknown;
  try {
    msg = JSON.parse(data);
  } catch {
    return null;
  }
  if (msg === null || typeof msg !== 'object') return null;
  const { event, payload } = msg as { event?: unknown; payload?: unknown };
  if (typeof event !== 'string') return null;
  return { event, payload: payload ?? null };
}

// One socket per page, opened on first use. It reconnects while anyone
// listens, backing off while the core can't be reached, so a page keeps
// hearing the core after a dropped connection.
class EventChannel {
  private socket: WebSocket | null = null;
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private reconnectDelay = FIRST_RECONNECT_DELAY_MS;

  constructor(private readonly url: () => string) {}

  listen<T>(name: string, handler: EventHandler<T>): UnlistenFn {
    let set = this.handlers.get(name);
    if (!set) {
      set = new Set();
      this.handlers.set(name, set);
    }
    const entry = handler as EventHandler;
    set.add(entry);
    this.connect();
    let active = true;
    return () => {
      if (!active) return;
      active = false;
      set.delete(entry);
      if (set.size === 0) this.handlers.delete(name);
    };
  }

  emit(name: string, payload: unknown): Promise<void> {
    const text = JSON.stringify({ type: 'emit', event: name, payload: payload ?? null });
    if (this.socket?.readyState === WebSocket.OPEN) {
      this.socket.send(text);
      return Promise.resolve();
    }
    return this.open(`Event ${name} could not be sent`).then((socket) => socket.send(text));
  }

  // The socket once it is open: what the core sends from then on reaches this page.
  open(what: string): Promise<WebSocket> {
    const socket = this.connect();
    if (socket.readyState === WebSocket.OPEN) return Promise.resolve(socket);
    return new Promise((resolve, reject) => {
      const onOpen = () => {
        cleanup();
        resolve(socket);
      };
      const onFail = () => {
        cleanup();
        reject(new Error(`${what}: the connection to the core is closed`));
      };
      const cleanup = () => {
        socket.removeEventListener('open', onOpen);
        socket.removeEventListener('close', onFail);
      };
      socket.addEventListener('open', onOpen);
      socket.addEventListener('close', onFail);
    });
  }

  private connect(): WebSocket {
    if (this.socket && this.socket.readyState <= WebSocket.OPEN) return this.socket;
    const socket = new WebSocket(this.url());
    socket.addEventListener('open', () => {
      this.reconnectDelay = FIRST_RECONNECT_DELAY_MS;
    });
    socket.addEventListener('message', (e) => this.dispatch(e.data));
    socket.addEventListener('close', () => {
      if (this.socket === socket) this.socket = null;
      this.scheduleReconnect();
    });
    this.socket = socket;
    return socket;
  }

  private scheduleReconnect(): void {
    if (this.reconnectTimer !== null || this.handlers.size === 0) return;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      if (this.handlers.size > 0) this.connect();
    }, this.reconnectDelay);
    this.reconnectDelay = Math.min(this.reconnectDelay * 2, MAX_RECONNECT_DELAY_MS);
  }

  private dispatch(data: unknown): void {
    const message = parseEventMessage(data);
    if (!message) return;
    const set = this.handlers.get(message.event);
    if (!set) return;
    for (const handler of [...set]) {
      try {
        handler(message);
      } catch (err) {
        console.error(`Listener of ${message.event} failed:`, err);
      }
    }
  }
}

function eventsUrl(): string {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${scheme}//${location.host}/events?label=${encodeURIComponent(currentWindowLabel())}`;
}

let channel: EventChannel | null = null;

function pageChannel(): EventChannel {
  channel ??= new EventChannel(eventsUrl);
  return channel;
}

type PayloadOf<E extends ShellEventName> = ShellEventPayloads[E];

// The name must be one of the events the core sends or pages emit; the handler
// gets that event's payload type.
export function listen<E extends ShellEventName>(name: E, handler: EventHandler<PayloadOf<E>>): UnlistenFn {
  return pageChannel().listen(name, handler);
}

export function emit<E extends ShellEventName>(name: E, payload?: PayloadOf<E>): Promise<void> {
  return pageChannel().emit(name, payload);
}

// Resolves once the page hears the core, for a command whose events must not be
// missed (a download channel).
export function eventsConnected(): Promise<void> {
  return pageChannel()
    .open('The page could not connect to the core')
    .then(() => undefined);
}
