// Instrument programs for the parse benchmark: one <group> with many opcodes, then many <region>s under it, the
// shape where every region inherits every group opcode.

/** A program of `groupOps` group opcodes (several to a line) and `regions` region lines. */
export function wideGroupProgram(groupOps, regions) {
  const lines = ['<control> default_path=Samples/', '<group> lovel=0 hivel=127'];
  for (let i = 0; i < groupOps; i += 8) {
    const ops = [];
    for (let j = i; j < Math.min(groupOps, i + 8); j += 1) ops.push(`xf_cc${j}=${j % 128}`);
    lines.push(ops.join(' '));
  }
  for (let i = 0; i < regions; i += 1) lines.push(`<region> sample=n${i}.wav key=${i % 128} tune=${i % 7}`);
  return `${lines.join('\n')}\n`;
}

/** The two programs the benchmark reads: about 211 KB and about 2 MB. */
export const PROGRAMS = [
  { name: '211 KB', groupOps: 4000, regions: 4200 },
  { name: '2 MB', groupOps: 38000, regions: 40000 },
];
