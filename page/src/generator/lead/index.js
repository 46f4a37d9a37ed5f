// The lead melody builder, bound as the generator's "lead" builder so that later layers can wrap it.
import { defineBuilder } from '../hooks.js';
import { buildLead } from './build.js';

defineBuilder('lead', buildLead);

export { buildLead };
