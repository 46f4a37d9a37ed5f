// Plays rows of a groove table into a bar (see data/drum_grooves.js for the row format).

/** Tick of a position: beats, or [beats, triplet eighths], from the bar start, shifted by `offset` beats. */
export function positionTick(ctx, pos, offset = 0) {
  const [beats, trips] = Array.isArray(pos) ? pos : [pos, 0];
  return ctx.base + (beats + offset) * ctx.ppq + (trips * ctx.ppq) / 3;
}

function holds(ctx, token) {
  if (token.startsWith('!')) return !holds(ctx, token.slice(1));
  const { comp, b } = ctx;
  switch (token) {
    case 'c1':
      return comp >= 1;
    case 'c2':
      return comp === 2;
    case 'stop':
      return b % 4 === 3;
    case 'b4=3':
      return b % 4 === 3;
    case 'b8=0':
      return b % 8 === 0;
    case 'rimBar':
      return comp >= 1 && (b % 8 === 3 || b % 8 === 7);
    default:
      return Boolean(ctx.flags[token]);
  }
}

function probability(ctx, p) {
  if (typeof p === 'number') return p;
  if (p === 'hat') return ctx.hatProb;
  if (p[0] === 'hat') return ctx.hatProb + p[1];
  return ctx.comp === 2 ? p[1] : p[2];
}

function playRow(row, ctx, rng, hit, offset) {
  if (row.chorus && !ctx.chorus) return;
  if (row.when && !row.when.every((t) => holds(ctx, t))) return;
  if (row.each) {
    const beats = row.stopBeats && holds(ctx, 'stop') ? row.stopBeats : [0, 1, 2, 3];
    for (const n of beats) {
      for (const sub of row.each) {
        if (!sub.beats || sub.beats.includes(n)) playRow(sub, ctx, rng, hit, n);
      }
    }
    return;
  }
  if (row.line) {
    const step = row.dbl !== undefined && ctx.feel === 'double-time' ? row.dbl : row.step;
    const p = probability(ctx, row.p);
    for (let i = 0; i * step < 4; i += 1) {
      const pos = i * step;
      if (rng() < p) hit(positionTick(ctx, pos), row.line, Number.isInteger(pos) ? row.on : row.off);
    }
    return;
  }
  if (row.p === undefined) {
    for (const pos of row.at) hit(positionTick(ctx, pos, offset), row.v, row.vel);
    return;
  }
  const p = probability(ctx, row.p);
  if (row.one) {
    if (rng() < p) for (const pos of row.at) hit(positionTick(ctx, pos, offset), row.v, row.vel);
    return;
  }
  for (const pos of row.at) {
    if (rng() < p) hit(positionTick(ctx, pos, offset), row.v, row.vel);
  }
}

/** Plays the rows in order; `hit(tick, voice, velocity)` writes one stroke; every draw comes from `rng`. */
export function playRows(rows, ctx, rng, hit) {
  for (const row of rows) playRow(row, ctx, rng, hit, 0);
}
