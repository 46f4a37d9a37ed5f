import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { parseMidi } from '../../src/midifile/smf_read.js';

// What the reader answered on Debian's openttd-openmsx files when these digests were taken (the reader of the time
// built an object per event): any change of the answer, a note, a field or its order, changes a digest.
const DIR = '/usr/share/games/openttd/baseset/openmsx/';
const digests = JSON.parse(readFileSync(new URL('./support/openmsx_digests.json', import.meta.url), 'utf8'));
const digestOf = (song) => createHash('sha256').update(JSON.stringify(song)).digest('hex').slice(0, 16);

test(
  'the reader answers the same songs as before on real files',
  { skip: !existsSync(DIR) && 'openttd-openmsx is not installed' },
  () => {
    for (const [name, want] of Object.entries(digests)) {
      assert.equal(digestOf(parseMidi(readFileSync(DIR + name))), want, name);
    }
  },
);
