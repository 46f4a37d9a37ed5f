// A full collection of the test's script engine, for checks that the page lets go of something (a WeakRef to it is
// then empty). A WeakRef keeps its target until the job that made or read it ends, hence the turns in between.
import v8 from 'node:v8';
import vm from 'node:vm';

v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');

export async function collectGarbage() {
  for (let i = 0; i < 3; i += 1) {
    await new Promise((resolve) => setImmediate(resolve));
    gc();
  }
}
