// Builds the UI for the soak benchmark into the folder given as the first
// argument: the application's own sources and settings, with one module
// swapped, the adaptive polling scheduler, for bench/soak/activeScheduler.ts.
// Run from anywhere: node bench/soak/build-ui.mjs OUT_DIR
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRoot = path.resolve(here, '../../ui');
const outDir = path.resolve(process.argv[2] ?? '');
if (!process.argv[2]) {
  console.error('usage: node bench/soak/build-ui.mjs OUT_DIR');
  process.exit(2);
}

// The build tools are the UI's own, installed under ui/node_modules.
const require = createRequire(path.join(uiRoot, 'package.json'));
const load = async (name) => import(pathToFileURL(require.resolve(name)).href);
const { build } = await load('vite');
const { default: react } = await load('@vitejs/plugin-react');

const realScheduler = path.join(uiRoot, 'bridge', 'scheduler.ts');
const pinnedScheduler = path.join(here, 'activeScheduler.ts');
let swapped = 0;

const pinScheduler = {
  name: 'torvel-bench-pinned-scheduler',
  enforce: 'pre',
  async resolveId(source, importer, options) {
    if (!importer || importer === pinnedScheduler) return null;
    const resolved = await this.resolve(source, importer, { ...options, skipSelf: true });
    if (resolved?.id !== realScheduler) return null;
    swapped += 1;
    return pinnedScheduler;
  },
};

await build({
  configFile: false,
  root: uiRoot,
  base: '/',
  logLevel: 'warn',
  plugins: [react(), pinScheduler],
  build: {
    outDir,
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
    target: 'es2022',
  },
});
if (swapped === 0) {
  console.error('the scheduler module was never imported; nothing was swapped');
  process.exit(1);
}
console.log(`soak UI built in ${outDir} (scheduler swapped in ${swapped} import(s))`);
