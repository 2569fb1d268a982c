import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { InvokeArgs } from './ipc';
import { coreBinary, coreBinaryExists, startRealCore, type RealCore } from './testing/realCore';

// The requests this module builds, decoded by the real core's dispatcher. The
// core's commands that are not built yet still decode their arguments first,
// so "not available yet" proves the arguments arrived whole.
// A missing core fails the suite rather than skipping it.
it('has the core binary to talk to', () => {
  expect(coreBinaryExists, `${coreBinary} is missing: build the core first`).toBe(true);
});

describe('commands through the real core', () => {
  let core: RealCore;

  beforeAll(async () => {
    core = await startRealCore();
  }, 90_000);

  afterAll(() => core?.stop());

  async function call(name: string, args?: InvokeArgs): Promise<{ ok: boolean; value: unknown }> {
    try {
      return { ok: true, value: await core.invoke(name, args) };
    } catch (value) {
      return { ok: false, value };
    }
  }

  it('gets an answer', async () => {
    expect(await call('get_displays')).toEqual({ ok: true, value: [[0, 1920, 1080]] });
  });

  it('is told an unknown command by name', async () => {
    expect(await call('no_such_command', { a: 1 })).toEqual({ ok: false, value: 'Command no_such_command not found' });
  });

  it('delivers byte buffers inside the arguments out of band', async () => {
    const chunk = (n: number) => new Uint8Array(n).map((_, i) => i % 251);
    expect(await call('write_file', { path: '/tmp/x.bin', contents: chunk(300_000) })).toEqual({
      ok: false,
      value: 'Access denied: path is outside allowed directories',
    });
    expect(
      await call('write_encoded_chunks_batch', {
        chunks: [
          [chunk(10), true],
          [chunk(0), false],
        ],
        sessionId: 's',
      }),
    ).toEqual({ ok: false, value: 'Chunk export session not found' });
  });

  it('gets the decoding error of a bad argument', async () => {
    const answer = await call('write_file', { path: '/tmp/x.bin', contents: 'not bytes' });
    expect(answer.ok).toBe(false);
    expect(answer.value).toMatch(/^invalid args `contents` for command `write_file`: /);
  });
});
