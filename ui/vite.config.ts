import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The built document is embedded into the host executable and served from the
// application's own origin, so every asset path stays relative to the root.
export default defineConfig({
  plugins: [react()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
    target: 'es2022',
  },
  test: {
    environment: 'happy-dom',
    globals: true,
    setupFiles: ['./test/setup.ts'],
    // The sheets of shadow roots are imported as their text; the tests read them.
    css: { include: [/\.shadow\.css/] },
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules', 'dist', 'e2e'],
  },
});
