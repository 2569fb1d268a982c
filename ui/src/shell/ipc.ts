import type { AnswerOf, ArgsOf, CommandName } from './commandMap';
import type { JsonObject, RawBody } from './commandMap.generated';
import type { JsonFields } from './json';
import { currentWindowLabel } from './label';

// What the transport carries: an argument object, or a raw body.
export type InvokeArgs = JsonObject | RawBody;
export type InvokeHeaders = Record<string, string>;

export interface IpcRequest {
  url: string;
  init: RequestInit;
}

const WINDOW_HEADER = 'X-Vantelor-Window';

function isBytes(value: unknown): value is Uint8Array | ArrayBuffer {
  return value instanceof Uint8Array || value instanceof ArrayBuffer;
}

function asBlob(bytes: Uint8Array | ArrayBuffer): Blob {
  return new Blob([bytes as BlobPart], { type: 'application/octet-stream' });
}

// Copies `value`, moving every byte buffer into `buffers` and leaving
// {"$bytes": index} in its place. JSON would otherwise spell a Uint8Array as an
// object of numbered keys, and a large one as megabytes of digits.
function extractBuffers(value: unknown, buffers: (Uint8Array | ArrayBuffer)[]): unknown {
  if (isBytes(value)) {
    buffers.push(value);
    return { $bytes: buffers.length - 1 };
  }
  if (Array.isArray(value)) return value.map((item) => extractBuffers(item, buffers));
  if (value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype) {
    const out: JsonFields = {};
    for (const [key, item] of Object.entries(value)) out[key] = extractBuffers(item, buffers);
    return out;
  }
  return value;
}

// Command names are plain identifiers or "plugin:facility|operation"; anything
// else is escaped so a name can never change the route it is sent to.
function commandPath(name: string): string {
  return '/ipc/' + name.replace(/[^A-Za-z0-9_:|.-]/g, (c) => encodeURIComponent(c));
}

export function encodeInvoke(
  name: string,
  args: InvokeArgs | undefined,
  headers: InvokeHeaders = {},
  label: string = currentWindowLabel(),
): IpcRequest {
  const allHeaders: Record<string, string> = {};
  for (const [key, value] of Object.entries(headers)) {
    if (key.toLowerCase() !== WINDOW_HEADER.toLowerCase()) allHeaders[key] = value;
  }
  allHeaders[WINDOW_HEADER] = label;
  const init: RequestInit = { method: 'POST', headers: allHeaders, credentials: 'same-origin' };

  if (isBytes(args)) {
    allHeaders['Content-Type'] = 'application/octet-stream';
    init.body = asBlob(args);
    return { url: commandPath(name), init };
  }

  const buffers: (Uint8Array | ArrayBuffer)[] = [];
  const json = JSON.stringify(extractBuffers(args ?? {}, buffers));
  if (buffers.length === 0) {
    allHeaders['Content-Type'] = 'application/json';
    init.body = json;
  } else {
    // The browser writes the multipart boundary into Content-Type itself.
    const form = new FormData();
    form.append('args', json);
    buffers.forEach((bytes, i) => form.append(`b${i}`, asBlob(bytes)));
    init.body = form;
  }
  return { url: commandPath(name), init };
}

async function readJson(res: Response): Promise<unknown> {
  const text = await res.text();
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// A refused command. `message` is the core's text unchanged (for an object value
// such as ImportError, its `message` field, else its JSON); `value` is what the
// core answered, for callers that read the object's other fields.
export class CommandError extends Error {
  readonly value: unknown;

  constructor(value: unknown) {
    super(CommandError.textOf(value));
    this.name = 'CommandError';
    this.value = value;
  }

  // String(error) is the core's text too, as pages show it.
  override toString(): string {
    return this.message;
  }

  private static textOf(value: unknown): string {
    if (typeof value === 'string') return value;
    if (value !== null && typeof value === 'object' && typeof (value as { message?: unknown }).message === 'string') {
      return (value as { message: string }).message;
    }
    return JSON.stringify(value) ?? String(value);
  }
}

// 2xx resolves (bytes as an ArrayBuffer), 400 and 404 reject with the core's
// JSON value, and anything else (403 from the access check, 5xx) rejects with
// its text so the caller's error report says what happened. Every rejection is
// a CommandError.
export async function decodeAnswer(res: Response): Promise<unknown> {
  const mediaType = (res.headers.get('Content-Type') ?? '').split(';')[0]!.trim().toLowerCase();
  if (res.ok) {
    if (mediaType === 'application/octet-stream') return res.arrayBuffer();
    return readJson(res);
  }
  throw new CommandError(await readJson(res));
}

// The commands whose arguments may all be left out.
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- `{} extends` asks whether no argument is required
export type CommandWithoutRequiredArgs = { [C in CommandName]: {} extends ArgsOf<C> ? C : never }[CommandName];

// The name must be one of the core's commands; the arguments are checked against
// that command's (and may be left out only where it requires none), and the
// answer has that command's type.
export function invoke<C extends CommandWithoutRequiredArgs>(name: C, args?: ArgsOf<C>, headers?: InvokeHeaders): Promise<AnswerOf<C>>;
export function invoke<C extends CommandName>(name: C, args: ArgsOf<C>, headers?: InvokeHeaders): Promise<AnswerOf<C>>;
export async function invoke(name: CommandName, args?: ArgsOf<CommandName>, headers?: InvokeHeaders): Promise<unknown> {
  const { url, init } = encodeInvoke(name, args as InvokeArgs | undefined, headers);
  let res: Response;
  try {
    res = await fetch(url, init);
  } catch (err) {
    throw new CommandError(
      `Command ${name} could not reach the core: ${err instanceof Error ? err.message : String(err)}`,
    );
  }
  return decodeAnswer(res);
}

export type Invoke = typeof invoke;
// A stand-in for invoke that serves the commands C (a test hands one in).
export type InvokeOf<C extends CommandName> = <K extends C>(name: K, args: ArgsOf<K>) => Promise<AnswerOf<K>>;
