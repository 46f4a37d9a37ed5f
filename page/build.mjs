// Bundles the page into page/dist: index.html, assets/head.js (the head script, a classic script that runs
// before the body exists), assets/index.js (the main script) and its chunks, assets/index.css, the film and images.
import { build } from 'esbuild';
import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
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

/** The chunks the main script imports statically, directly or through each other, as paths below dist. */
function firstChunks(metafile) {
  const below = (path) => relative(dist, resolve(path)).split(sep).join('/');
  const outputs = new Map(Object.entries(metafile.outputs).map(([path, out]) => [below(path), out]));
  const found = new Set();
  const visit = (path) => {
    for (const { path: next, kind } of outputs.get(path)?.imports ?? []) {
      if (kind !== 'import-statement' || found.has(below(next))) continue;
      found.add(below(next));
      visit(below(next));
    }
  };
  visit('assets/index.js');
  return [...found].sort();
}

/** The data URLs of the images a built style sheet holds, each once, in the sheet's order. */
function sheetImages(css) {
  return [...new Set([...css.matchAll(/url\("(data:image\/[^"\\]*)"\)/g)].map((match) => match[1]))];
}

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
// The main script; what it imports only when asked (the PDF library, the areas later.js installs after the first
// paint) goes to assets/chunks/, loaded then. Modules both share sit in chunks the main script imports.
const main = await build({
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
  metafile: true,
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
// The main script and the chunks it imports are named in the page's head, so that they are fetched and compiled while
// the head's scripts run and the body is read, rather than once the parser reaches the main script at the body's end
// (the chunks one round later still, once the main script has been read).
// The images the style sheet holds inline (the player's icons) are named there too: the page under the busy overlay is
// first styled only once the main script has started, and an image first asked for then would hold the load event
// back until it has been read.
const page = readFileSync(join(root, 'index.html'), 'utf8');
const links = [
  ...['assets/index.js', ...firstChunks(main.metafile)].map((path) => `  <link rel="modulepreload" href="/${path}">\n`),
  ...sheetImages(readFileSync(join(dist, 'assets/index.css'), 'utf8')).map(
    (url) => `  <link rel="preload" as="image" href="${url.replaceAll('&', '&amp;').replaceAll('"', '&quot;')}">\n`,
  ),
];
if (!page.includes('</head>')) throw new Error('index.html has no </head>');
writeFileSync(join(dist, 'index.html'), page.replace('</head>', `${links.join('')}</head>`));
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
