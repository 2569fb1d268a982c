import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Every window loads this one page from the core's embedded table, under a
// CSP of script-src 'self': nothing may be inlined into the document.
export default defineConfig({
  base: '/',
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    // The test-only pages (served by the core only to test runs) build beside the app.
    rollupOptions: {
      input: {
        index: 'index.html',
        editorHarness: 'test/editor-harness.html',
        panelsHarness: 'test/panels-harness.html',
        captionsHarness: 'test/captions-harness.html',
        exportHarness: 'test/export-harness.html',
        analyticsHarness: 'test/analytics-harness.html',
      },
    },
  },
  test: {
    environment: 'node',
    include: ['src/**/*.test.ts'],
    // The *.test-d.ts files are type-checked, not run: a type error there, or an
    // expected error that no longer comes, fails the run.
    typecheck: { enabled: true, include: ['src/**/*.test-d.ts'], tsconfig: './tsconfig.json' },
  },
});
