// Bundles the page into page/dist: index.html, assets/index.js, assets/index.css and the images.
import { build } from 'esbuild';
import { cpSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = dirname(fileURLToPath(import.meta.url));
const dist = join(root, 'dist');

rmSync(dist, { recursive: true, force: true });
mkdirSync(join(dist, 'assets'), { recursive: true });

await build({
  entryPoints: [join(root, 'src/main.js')],
  bundle: true,
  format: 'esm',
  target: 'es2022',
  outfile: join(dist, 'assets/index.js'),
  minify: process.env.TOVALUNE_PAGE_DEBUG !== '1',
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
if (existsSync(join(root, 'html_embedded_images'))) {
  cpSync(join(root, 'html_embedded_images'), join(dist, 'html_embedded_images'), { recursive: true });
}
