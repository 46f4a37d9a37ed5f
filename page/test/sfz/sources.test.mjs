// Reading a program from a picked folder: a text larger than the packs' bound is not read at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { addReportSink, forgetReports } from '../../src/core/report.js';
import { MAX_PROGRAM_TEXT_BYTES, readText, sourceFromFiles } from '../../src/sfz/sources.js';

/** A picked file of `size` bytes that records whether its text was read. */
function pickedFile(path, size, reads) {
  return {
    webkitRelativePath: `Kit/${path}`,
    size,
    text: async () => {
      reads.push(path);
      return '<region> sample=a.wav';
    },
  };
}

test('a picked program text over 16 MiB is not read, once reported; one at the bound is read', async (t) => {
  forgetReports();
  const failures = [];
  t.after(addReportSink((label, error) => failures.push(`${label}: ${error.message}`)));
  const reads = [];
  const source = sourceFromFiles([
    pickedFile('big.sfz', MAX_PROGRAM_TEXT_BYTES + 1, reads),
    pickedFile('ok.sfz', MAX_PROGRAM_TEXT_BYTES, reads),
  ]);
  assert.equal(await readText({}, source, 'big.sfz'), null);
  assert.equal(await readText({}, source, 'ok.sfz'), '<region> sample=a.wav');
  assert.deepEqual(reads, ['ok.sfz']);
  assert.deepEqual(failures, [`SFZ program text: big.sfz is larger than ${MAX_PROGRAM_TEXT_BYTES} bytes`]);
});
