import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The test-only pages are no part of the product: `vite build --mode test-pages`
// builds them apart, into dist-test/test/ (their scripts under test/assets/), and
// the core serves that folder only to test runs (VANTELOR_TEST_PAGES). The files
// of public/ they use come from the product's table, so they are not copied again.
const testPages = {
  editorHarness: 'test/editor-harness.html',
  panelsHarness: 'test/panels-harness.html',
  captionsHarness: 'test/captions-harness.html',
  exportHarness: 'test/export-harness.html',
  analyticsHarness: 'test/analytics-harness.html',
};

// Every window loads this one page from the core's embedded table, under a
// CSP of script-src 'self': nothing may be inlined into the document.
export default defineConfig(({ mode }) => {
  const forTests = mode === 'test-pages';
  return {
    base: '/',
    plugins: [react()],
    publicDir: forTests ? false : 'public',
    build: {
      outDir: forTests ? 'dist-test' : 'dist',
      assetsDir: forTests ? 'test/assets' : 'assets',
      emptyOutDir: true,
      assetsInlineLimit: 0,
      modulePreload: { polyfill: false },
      sourcemap: false,
      rollupOptions: { input: forTests ? testPages : { index: 'index.html' } },
    },
    test: {
      environment: 'node',
      include: ['src/**/*.test.ts'],
      // The *.test-d.ts files are type-checked, not run: a type error there, or an
      // expected error that no longer comes, fails the run.
      typecheck: { enabled: true, include: ['src/**/*.test-d.ts'], tsconfig: './tsconfig.json' },
    },
  };
});
