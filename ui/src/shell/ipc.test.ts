import { describe, expect, it } from 'vitest';
import { convertFileSrc } from './assets';
import { CommandError, decodeAnswer, encodeInvoke } from './ipc';
import { windowLabelFromSearch } from './label';

// The request as the core receives it, read back by the platform's own
// multipart and body parsers.
function asRequest(...args: Parameters<typeof encodeInvoke>): Request {
  const { url, init } = encodeInvoke(...args);
  return new Request(new URL(url, 'http://127.0.0.1:47615'), init);
}

describe('command requests', () => {
  it('sends JSON arguments with the window label', async () => {
    const req = asRequest('show_library_window', { title: 'Library', n: 1 }, { 'X-Extra': 'yes' }, 'main');
    expect(new URL(req.url).pathname).toBe('/ipc/show_library_window');
    expect(req.method).toBe('POST');
    expect(req.headers.get('Content-Type')).toBe('application/json');
    expect(req.headers.get('X-Vantelor-Window')).toBe('main');
    expect(req.headers.get('X-Extra')).toBe('yes');
    expect(await req.json()).toEqual({ title: 'Library', n: 1 });
  });

  it('sends {} when there are no arguments', async () => {
    expect(await asRequest('get_displays', undefined, {}, 'main').json()).toEqual({});
  });

  it('does not let a caller header replace the window label', () => {
    const req = asRequest('x', {}, { 'x-vantelor-window': 'settings' }, 'editor-1');
    expect(req.headers.get('X-Vantelor-Window')).toBe('editor-1');
  });

  it.each([
    ['a Uint8Array', new Uint8Array([0, 1, 255])],
    ['an ArrayBuffer', new Uint8Array([0, 1, 255]).buffer],
    ['a view into a larger buffer', new Uint8Array([9, 0, 1, 255, 9]).subarray(1, 4)],
  ])('sends %s as the whole argument as raw bytes', async (_case, bytes) => {
    const req = asRequest('write_file_chunk', bytes, {}, 'main');
    expect(req.headers.get('Content-Type')).toBe('application/octet-stream');
    expect([...new Uint8Array(await req.arrayBuffer())]).toEqual([0, 1, 255]);
  });

  it('moves byte buffers inside the arguments out of band', async () => {
    const first = new Uint8Array([1, 2, 3]);
    const second = new Uint8Array(70_000).fill(7);
    const req = asRequest(
      'write_encoded_chunks_batch',
      { sessionId: 's1', chunks: [{ data: first, ts: 0 }, { data: second, ts: 33 }], image: first },
      {},
      'editor-x',
    );
    expect(req.headers.get('Content-Type')).toMatch(/^multipart\/form-data; boundary=/);
    const form = await req.formData();
    expect(JSON.parse(form.get('args') as string)).toEqual({
      sessionId: 's1',
      chunks: [
        { data: { $bytes: 0 }, ts: 0 },
        { data: { $bytes: 1 }, ts: 33 },
      ],
      image: { $bytes: 2 },
    });
    const part = async (name: string) => [...new Uint8Array(await (form.get(name) as Blob).arrayBuffer())];
    expect(await part('b0')).toEqual([1, 2, 3]);
    expect((await part('b1')).length).toBe(70_000);
    expect(await part('b2')).toEqual([1, 2, 3]);
    expect(form.has('b3')).toBe(false);
  });

  it('keeps window-shell operation names and escapes anything that would change the route', () => {
    expect(encodeInvoke('plugin:window|set_title', {}, {}, 'main').url).toBe('/ipc/plugin:window|set_title');
    expect(encodeInvoke('../asset/x?y#z', {}, {}, 'main').url).toBe('/ipc/..%2Fasset%2Fx%3Fy%23z');
  });
});

describe('command answers', () => {
  const json = (status: number, value: unknown) =>
    new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });

  it('resolves a 200 answer with its JSON value', async () => {
    await expect(decodeAnswer(json(200, { id: 'r1', startedAt: 5 }))).resolves.toEqual({ id: 'r1', startedAt: 5 });
    await expect(decodeAnswer(json(200, null))).resolves.toBeNull();
  });

  it('resolves raw bytes as an ArrayBuffer', async () => {
    const res = new Response(new Uint8Array([4, 5]), {
      status: 200,
      headers: { 'Content-Type': 'application/octet-stream' },
    });
    const value = await decodeAnswer(res);
    expect(value).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(value as ArrayBuffer)]).toEqual([4, 5]);
  });

  // Every rejection is an Error whose message is the core's text, unchanged.
  it.each<[string, Response, string, unknown]>([
    ['a rejection text', json(400, 'invalid args `title` for command `show_library_window`: missing field'),
      'invalid args `title` for command `show_library_window`: missing field',
      'invalid args `title` for command `show_library_window`: missing field'],
    ['a structured rejection', json(400, { kind: 'UnsupportedFormat', message: 'Unsupported format' }),
      'Unsupported format', { kind: 'UnsupportedFormat', message: 'Unsupported format' }],
    ['an object without a message', json(400, { kind: 'X' }), '{"kind":"X"}', { kind: 'X' }],
    ['an unknown command', json(404, 'Command nope not found'), 'Command nope not found', 'Command nope not found'],
    ['a refused request', new Response('Forbidden', { status: 403 }), 'Forbidden', 'Forbidden'],
  ])('rejects %s as a CommandError', async (_case, res, message, value) => {
    const error = await decodeAnswer(res).then(
      () => null,
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(Error);
    expect(error).toBeInstanceOf(CommandError);
    expect((error as CommandError).message).toBe(message);
    expect(String(error)).toBe(message);
    expect((error as CommandError).value).toEqual(value);
  });
});

describe('page identity and file addresses', () => {
  it.each([
    ['', 'main'],
    ['?label=', 'main'],
    ['?library=true&label=library', 'library'],
    ['?label=editor-2025%2001', 'editor-2025 01'],
  ])('%s names the window %s', (search, label) => {
    expect(windowLabelFromSearch(search)).toBe(label);
  });

  it('puts the whole path into one component', () => {
    expect(convertFileSrc('/home/u/Vantelor/Recordings/a b#1/video.mp4')).toBe(
      '/asset/%2Fhome%2Fu%2FVantelor%2FRecordings%2Fa%20b%231%2Fvideo.mp4',
    );
  });
});
