import { test } from 'node:test';
import { FAMILIES } from './support/configs.mjs';
import { checkFamily } from './support/invariants.mjs';

// Every lead within its range, monophonic and sorted, notes of the bar loop inside their bar, breathing room after
// the polish: 200 random configurations for each family of the second half.
for (const family of FAMILIES.slice(16)) test(family, () => checkFamily(family, 200));
