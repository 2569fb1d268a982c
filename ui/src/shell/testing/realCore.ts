// Starts the real core binary for a front-end test: its own HOME and runtime folder, a fresh token,
// the synthetic platform and the headless shell. Commands go over the core's real
// transport, encoded and decoded by the page's own IPC module.
import { spawn, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CommandError, decodeAnswer, encodeInvoke, type InvokeArgs } from '../ipc';

export const coreBinary =
  process.env.VANTELOR_BINARY ?? resolve(fileURLToPath(new URL('../../../../build/vantelor', import.meta.url)));

export const coreBinaryExists = existsSync(coreBinary);

export interface RealCore {
  home: string;
  recordings: string;
  // Resolves with the answer, rejects with the core's rejection value, as the page's invoke does.
  invoke<T = unknown>(name: string, args?: InvokeArgs): Promise<T>;
  stop(): void;
}

// `prepare` runs on the new HOME before the core starts. A missing binary fails
// the suite that needs it, by name, rather than letting it be skipped.
export async function startRealCore(prepare?: (home: string) => void): Promise<RealCore> {
  if (!coreBinaryExists) throw new Error(`the core's binary is missing: ${coreBinary} (build the core first, or set VANTELOR_BINARY)`);
  const token = randomBytes(32).toString('hex');
  const home = mkdtempSync(join(tmpdir(), 'vantelor-ui-'));
  prepare?.(home);
  // The single-instance socket lives in the runtime folder: a folder of its own
  // keeps two test files' cores from handing their launches to each other.
  const runtime = join(home, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    VANTELOR_PORT: '0',
    VANTELOR_TOKEN: token,
    VANTELOR_PLATFORM: 'synthetic',
    VANTELOR_SHELL: 'headless',
  };
  const core: ChildProcess = spawn(coreBinary, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const origin = await new Promise<string>((ok, fail) => {
    let log = '';
    const timer = setTimeout(() => fail(new Error(`core did not start:\n${log}`)), 60_000);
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
    core.on('error', (error) => fail(new Error(`core ${coreBinary} did not start: ${error.message}`)));
    core.on('exit', (code) => fail(new Error(`core exited with ${code}:\n${log}`)));
  });
  return {
    home,
    recordings: join(home, 'Documents', 'Vantelor', 'Recordings'),
    async invoke<T>(name: string, args?: InvokeArgs): Promise<T> {
      const { url, init } = encodeInvoke(name, args, { 'X-Vantelor-Token': token }, 'main');
      try {
        return (await decodeAnswer(await fetch(origin + url, init))) as T;
      } catch (error) {
        // Tests compare the core's own value; pages get it as the error's text.
        throw error instanceof CommandError ? error.value : error;
      }
    },
    stop() {
      core.kill('SIGTERM');
      rmSync(home, { recursive: true, force: true });
    },
  };
}
