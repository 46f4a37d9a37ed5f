// Bundles the page into page/dist: index.html, assets/head.js (the head script, a classic script that runs
// before the body exists), assets/index.js (the main script) and its chunks, assets/index.css, the film and images.
import { build } from 'esbuild';
import { cpSync, existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { libraryModuleSource } from '../tools/scales/scale_library.mjs';

const root = dirname(fileURLToPath(import.meta.url));
const dist = join(root, 'dist');
const minify = process.env.TOVALUNE_PAGE_DEBUG !== '1';

// Data the page holds that is generated here from its rules, never typed by hand: the scale library.
const generated = {
  name: 'generated',
  setup(b) {
    b.onResolve({ filter: /^tovalune:scale-library$/ }, (args) => ({ path: args.path, namespace: 'generated' }));
    b.onLoad({ filter: /.*/, namespace: 'generated' }, () => ({ contents: libraryModuleSource(), loader: 'js' }));
  },
};

rmSync(dist, { recursive: true, force: true });
mkdirSync(join(dist, 'assets'), { recursive: true });

await build({
  entryPoints: [join(root, 'src/boot/head.js')],
  bundle: true,
  format: 'iife',
  target: 'es2022',
  outfile: join(dist, 'assets/head.js'),
  minify,
  logLevel: 'warning',
});
// The main script; what it imports only when asked (the PDF library) goes to assets/chunks/, loaded then.
await build({
  entryPoints: { index: join(root, 'src/main.js') },
  bundle: true,
  splitting: true,
  chunkNames: 'chunks/[name]-[hash]',
  format: 'esm',
  target: 'es2022',
  outdir: join(dist, 'assets'),
  plugins: [generated],
  minify,
  sourcemap: false,
  logLevel: 'warning',
});
await build({
  entryPoints: [join(root, 'styles/main.css')],
  bundle: true,
  outfile: join(dist, 'assets/index.css'),
  minify: true,
  logLevel: 'warning',
  loader: { '.png': 'dataurl', '.webp': 'dataurl' },
});
cpSync(join(root, 'index.html'), join(dist, 'index.html'));
// Pictures the page names by their /assets/ path (the loader film).
for (const name of readdirSync(join(root, 'styles/film'))) {
  cpSync(join(root, 'styles/film', name), join(dist, 'assets', name));
}
if (existsSync(join(root, 'html_embedded_images'))) {
  cpSync(join(root, 'html_embedded_images'), join(dist, 'html_embedded_images'), { recursive: true });
}
// The FluidSynth worklet synthesizer: page part (head script), worklet library and worklet part, served from dist.
const synthDir = join(root, '..', 'node_modules', 'js-synthesizer');
mkdirSync(join(dist, 'assets', 'fluidsynth'), { recursive: true });
for (const file of ['dist/js-synthesizer.min.js', 'dist/js-synthesizer.worklet.min.js',
  'externals/libfluidsynth-2.3.0-with-libsndfile.js']) {
  cpSync(join(synthDir, file), join(dist, 'assets', 'fluidsynth', file.split('/').pop()));
}
