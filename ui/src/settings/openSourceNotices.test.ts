// The notices against the build itself: every package the pages ship and every
// library the core links is named once, with the licence its package declares.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { OPEN_SOURCE_NOTICES } from './openSourceNotices';

const read = (relative: string) => readFileSync(new URL(relative, import.meta.url), 'utf8');
const uiPackage = JSON.parse(read('../../package.json')) as { dependencies: Record<string, string> };
const lock = JSON.parse(read('../../package-lock.json')) as { packages: Record<string, { license?: string }> };
const cmake = read('../../../CMakeLists.txt');

const noticeFor = (pkg: string) => OPEN_SOURCE_NOTICES.filter((n) => n.packages.includes(pkg));

// The libraries the core's targets link: pkg-config modules (those every layer
// shares and those one layer links alone; the tests' own aside), CMake packages
// (the test-only ones and the C runtime aside) and the speech libraries.
function coreLibraries(): string[] {
  const modules = [...cmake.matchAll(/pkg_check_modules\((\w+) REQUIRED IMPORTED_TARGET([^)]*)\)/g)]
    .filter((m) => !m[1]!.startsWith('TEST_'))
    .flatMap((m) => m[2]!.trim().split(/\s+/));
  const found = [...cmake.matchAll(/^find_package\((\w+)/gm)].map((m) => m[1]!);
  const speech = [...cmake.matchAll(/\$\{VANTELOR_WHISPER_PREFIX\}\/lib\/lib([\w-]+)\.a/g)].map((m) => m[1]!);
  const notShipped = new Set(['PkgConfig', 'Threads', 'GTest', 'benchmark']);
  return [...modules, ...found.filter((f) => !notShipped.has(f)), ...speech];
}

describe('open-source notices', () => {
  it('keep the three named entries first, in their order', () => {
    expect(OPEN_SOURCE_NOTICES.slice(0, 3).map((n) => [n.name, n.license])).toEqual([
      ['FFmpeg', 'LGPL v2.1+'],
      ['mp4box.js', 'BSD-3-Clause'],
      ['whisper.cpp', 'MIT'],
    ]);
  });

  it.each(Object.keys(uiPackage.dependencies))('name the shipped package %s once, with its licence', (pkg) => {
    const notices = noticeFor(pkg);
    expect(notices).toHaveLength(1);
    const declared = lock.packages[`node_modules/${pkg}`]?.license;
    expect(notices[0]!.license).toBe(declared === 'OFL-1.1' ? 'SIL OFL 1.1' : declared);
  });

  it('name every library the core links once', () => {
    const libraries = coreLibraries();
    expect(libraries).toEqual(expect.arrayContaining(['libpulse', 'OpenSSL', 'whisper', 'ggml', 'soxr']));
    expect(libraries.filter((lib) => noticeFor(lib).length !== 1)).toEqual([]);
  });

  it('stand for nothing the build does not use', () => {
    const used = new Set([...Object.keys(uiPackage.dependencies), ...coreLibraries()]);
    expect(OPEN_SOURCE_NOTICES.flatMap((n) => n.packages).filter((p) => !used.has(p))).toEqual([]);
    expect(new Set(OPEN_SOURCE_NOTICES.map((n) => n.name)).size).toBe(OPEN_SOURCE_NOTICES.length);
  });
});
