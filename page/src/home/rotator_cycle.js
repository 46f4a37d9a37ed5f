// The order of the Home background pictures: every cycle shows each picture once, alternating the two families,
// and the next cycle starts with the other family.
export const PICTURES = Object.freeze(
  Array.from({ length: 16 }, (_, i) => {
    const n = i + 1;
    return {
      id: `bg${String(n).padStart(2, '0')}.png`,
      n,
      g: n % 2 ? 'F' : 'M',
      u: `html_embedded_images/html_img_${String(n + 32).padStart(3, '0')}.webp`,
    };
  }),
);

export const validPictures = (table) => table.filter((p) => p && p.u && (p.g === 'F' || p.g === 'M'));

function shuffle(list, random) {
  const a = [...list];
  for (let i = a.length - 1; i >= 1; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
}

const other = (g) => (g === 'F' ? 'M' : 'F');

/** One cycle starting with family `start` (the other when that one is empty), families alternating. */
export function buildCycle(pictures, start, random = Math.random) {
  const pools = {
    F: shuffle(
      pictures.filter((p) => p.g === 'F'),
      random,
    ),
    M: shuffle(
      pictures.filter((p) => p.g === 'M'),
      random,
    ),
  };
  let turn = pools[start]?.length ? start : other(start);
  const out = [];
  while (pools.F.length || pools.M.length) {
    if (!pools[turn].length) turn = other(turn);
    out.push(pools[turn].shift());
    turn = other(turn);
  }
  return out;
}

/** The family that starts the next cycle: the other one when it has pictures; for the first cycle a coin toss. */
export function nextStart(pictures, previous, random = Math.random) {
  const has = (g) => pictures.some((p) => p.g === g);
  if (previous) return has(other(previous)) ? other(previous) : previous;
  if (has('F') && has('M')) return random() < 0.5 ? 'F' : 'M';
  return has('F') ? 'F' : 'M';
}

/** The running order: `next()` takes the next picture (a new cycle when one ends), `peek()` looks without taking. */
export function createQueue(pictures, random = Math.random) {
  const st = { queue: [], pos: 0, start: null };
  const refill = () => {
    const cycle = buildCycle(pictures, nextStart(pictures, st.start, random), random);
    st.queue = cycle;
    st.pos = 0;
    st.start = cycle[0]?.g ?? null;
  };
  return {
    state: st,
    next() {
      if (st.pos >= st.queue.length) refill();
      return st.queue[st.pos++] ?? null;
    },
    peek() {
      if (st.pos >= st.queue.length) refill();
      return st.queue[st.pos] ?? null;
    },
    reset() {
      Object.assign(st, { queue: [], pos: 0, start: null });
    },
  };
}
