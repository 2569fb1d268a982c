import { spawn, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CommandError, decodeAnswer, encodeInvoke, type InvokeArgs } from './ipc';

// The requests this module builds, decoded by the real core's dispatcher. The
// core's commands that are not built yet still decode their arguments first,
// so "not available yet" proves the arguments arrived whole.
const binary = process.env.VANTELOR_BINARY ?? resolve(fileURLToPath(new URL('../../../build/vantelor', import.meta.url)));

// A missing core fails the suite rather than skipping it.
it('has the core binary to talk to', () => {
  expect(existsSync(binary), `${binary} is missing: build the core first`).toBe(true);
});

describe('commands through the real core', () => {
  const token = randomBytes(32).toString('hex');
  let core: ChildProcess;
  let home: string;
  let origin = '';

  beforeAll(async () => {
    home = mkdtempSync(join(tmpdir(), 'vantelor-ui-'));
    const env: NodeJS.ProcessEnv = {
      PATH: process.env.PATH,
      HOME: home,
      VANTELOR_PORT: '0',
      VANTELOR_TOKEN: token,
      VANTELOR_PLATFORM: 'synthetic',
      VANTELOR_SHELL: 'headless',
    };
    core = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    origin = await new Promise<string>((ok, fail) => {
      let log = '';
      const timer = setTimeout(() => fail(new Error(`core did not start:\n${log}`)), 15_000);
      const onData = (chunk: Buffer) => {
        log += chunk.toString();
        const m = /Serving on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
        if (m) {
          clearTimeout(timer);
          ok(m[1]!);
        }
      };
      core.stderr!.on('data', onData);
      core.stdout!.on('data', onData);
      core.on('exit', (code) => fail(new Error(`core exited with ${code}:\n${log}`)));
    });
  }, 20_000);

  afterAll(() => {
    core?.kill('SIGTERM');
    if (home) rmSync(home, { recursive: true, force: true });
  });

  async function call(name: string, args?: InvokeArgs): Promise<{ ok: boolean; value: unknown }> {
    const { url, init } = encodeInvoke(name, args, { 'X-Vantelor-Token': token }, 'main');
    const res = await fetch(origin + url, init);
    try {
      return { ok: true, value: await decodeAnswer(res) };
    } catch (error) {
      return { ok: false, value: error instanceof CommandError ? error.message : error };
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
      value: 'Command write_file is not available yet in this build',
    });
    expect(
      await call('write_encoded_chunks_batch', {
        chunks: [
          [chunk(10), true],
          [chunk(0), false],
        ],
        sessionId: 's',
      }),
    ).toEqual({ ok: false, value: 'Command write_encoded_chunks_batch is not available yet in this build' });
  });

  it('gets the decoding error of a bad argument', async () => {
    const answer = await call('write_file', { path: '/tmp/x.bin', contents: 'not bytes' });
    expect(answer.ok).toBe(false);
    expect(answer.value).toMatch(/^invalid args `contents` for command `write_file`: /);
  });
});
