// Bundles the determinism probe for a browser page (global `__generatorProbe`).
//   node bundle_probe.mjs OUT.js    writes the bundle
//   node bundle_probe.mjs --digest  prints the probe's digest in node as JSON
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));

export async function bundleProbe() {
  const result = await build({
    entryPoints: [join(here, 'determinism_probe.mjs')],
    bundle: true,
    format: 'iife',
    globalName: '__generatorProbeModule',
    write: false,
    logLevel: 'silent',
    target: 'es2022',
  });
  return `${result.outputFiles[0].text}\nwindow.__generatorProbe = __generatorProbeModule.probe;\nwindow.__generatorProbeDigest = __generatorProbeModule.probeDigest;\n`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv[2] === '--digest') {
    const { probeDigest } = await import('./determinism_probe.mjs');
    process.stdout.write(JSON.stringify(probeDigest()));
  } else {
    writeFileSync(process.argv[2], await bundleProbe());
  }
}
