// SVG sources of the Home artwork (see home_art.mjs). Every picture depends only on its inputs.

/** A small repeatable random source (xorshift32) so the same picture number always draws the same picture. */
function randomSource(start) {
  let x = (start * 2654435761) >>> 0 || 1;
  return () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x / 4294967296;
  };
}

const f1 = (v) => Number(v.toFixed(1));

export function wordmarkSvg(theme) {
  const ink = theme === 'dark' ? '#f4f8ff' : '#15203a';
  const wave = theme === 'dark' ? ['#3fd2f7', '#8f6cf6'] : ['#1f8fc8', '#6a4ad8'];
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 564 112" width="564" height="112">
<defs><linearGradient id="w" x1="0" x2="1"><stop offset="0" stop-color="${wave[0]}"/><stop offset="1" stop-color="${wave[1]}"/></linearGradient></defs>
<g fill="none" stroke="url(#w)" stroke-width="7" stroke-linecap="round">
<path d="M10 70 C 24 30, 38 30, 52 56 S 80 86, 94 46"/><circle cx="94" cy="46" r="4" fill="url(#w)"/></g>
<text x="112" y="76" font-family="DejaVu Sans, Verdana, sans-serif" font-size="58" font-weight="700" letter-spacing="3" fill="${ink}">Tovalune</text>
<rect x="114" y="90" width="96" height="5" rx="2.5" fill="url(#w)"/>
</svg>
`;
}

const stroke = 'fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"';
export const TILE_ICONS = [
  // Vezezo Dori: notes dropped on a grid
  `<path ${stroke} d="M40 60h112M40 96h112M40 132h112M76 40v112M116 40v112"/><circle cx="58" cy="78" r="11" fill="#fff"/><circle cx="96" cy="114" r="11" fill="#fff"/><circle cx="134" cy="78" r="11" fill="#fff"/>`,
  // MIDI to Fingering: a file whose note turns into keys
  `<path ${stroke} d="M46 30h62l32 32v100H46z M108 30v32h32"/><path ${stroke} d="M78 124V82l26-8v40"/><circle cx="70" cy="126" r="9" fill="#fff"/><circle cx="96" cy="116" r="9" fill="#fff"/><circle cx="160" cy="92" r="8" fill="#fff"/><circle cx="160" cy="122" r="8" fill="#fff"/><circle cx="160" cy="152" r="8" fill="none" stroke="#fff" stroke-width="5"/>`,
  // Practice Scales: notes climbing steps
  `<path ${stroke} d="M30 160h36v-30h36v-30h36v-30h24"/><circle cx="48" cy="140" r="10" fill="#fff"/><circle cx="84" cy="110" r="10" fill="#fff"/><circle cx="120" cy="80" r="10" fill="#fff"/><circle cx="156" cy="50" r="10" fill="#fff"/>`,
  // Jam Generator: a groove wave and a spark
  `<path ${stroke} d="M26 112c14-34 28-34 42 0s28 34 42 0 28-34 42 0"/><path fill="#fff" d="M150 34l7 17 17 7-17 7-7 17-7-17-17-7 17-7z"/>`,
  // Fingering: a column of keys, some pressed
  `<rect x="76" y="24" width="40" height="148" rx="20" ${stroke}/><circle cx="96" cy="52" r="10" fill="#fff"/><circle cx="96" cy="84" r="10" fill="#fff"/><circle cx="96" cy="116" r="10" fill="none" stroke="#fff" stroke-width="5"/><circle cx="96" cy="146" r="10" fill="#fff"/><path ${stroke} d="M136 70h24M136 100h18"/>`,
  // Help & Tips: a question in a ring
  `<circle cx="96" cy="96" r="64" ${stroke}/><path ${stroke} d="M74 78c0-14 10-24 22-24s22 9 22 21c0 16-22 18-22 36"/><circle cx="96" cy="138" r="7" fill="#fff"/>`,
];

export function tileSvg(icon) {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 192 192" width="192" height="192">${icon}</svg>`;
}

/** A saxophone outline: neck, body and flared bell, placed at (x, y) with scale k. */
function saxophone(x, y, k, grey) {
  return `<g transform="translate(${x} ${y}) scale(${k})" fill="none" stroke="${grey}" stroke-linecap="round" stroke-linejoin="round">
<path stroke-width="34" d="M0 0 C 60 -40, 130 -30, 150 20 L 190 420 C 200 520, 300 540, 350 470 L 370 430"/>
<path stroke-width="20" d="M350 470 C 390 420, 440 400, 470 420"/>
<path stroke-width="10" d="M-40 10 L 0 0"/>
${[90, 160, 230, 300, 370].map((t) => `<circle cx="${175 + t * 0.05}" cy="${t}" r="16" fill="${grey}" stroke="none"/>`).join('')}
</g>`;
}

/** Background picture n (1 to 16): odd numbers flowing curves, even numbers angular rhythm. */
export function backgroundSvg(n) {
  const rnd = randomSource(n);
  const parts = [];
  const grey = (lo, hi) => Math.round(lo + rnd() * (hi - lo));
  const fill = (g) => `rgb(${g},${g},${g})`;
  parts.push(`<rect width="1536" height="1024" fill="${fill(grey(18, 34))}"/>`);
  if (n % 2 === 1) {
    for (let i = 0; i < 9; i += 1) {
      const y = 120 + rnd() * 800;
      const a = 80 + rnd() * 220;
      const d = `M-40 ${f1(y)} C 380 ${f1(y - a)}, 760 ${f1(y + a)}, 1140 ${f1(y - a / 2)} S 1600 ${f1(y + a / 3)}, 1700 ${f1(y)}`;
      parts.push(
        `<path d="${d}" fill="none" stroke="${fill(grey(120, 230))}" stroke-width="${f1(4 + rnd() * 26)}" stroke-opacity="${f1(0.3 + rnd() * 0.5)}"/>`,
      );
    }
    for (let i = 0; i < 14; i += 1) {
      parts.push(
        `<circle cx="${f1(rnd() * 1536)}" cy="${f1(rnd() * 1024)}" r="${f1(20 + rnd() * 110)}" fill="${fill(grey(150, 250))}" fill-opacity="${f1(0.08 + rnd() * 0.25)}"/>`,
      );
    }
  } else {
    for (let i = 0; i < 26; i += 1) {
      const w = 18 + rnd() * 46;
      const h = 80 + rnd() * 620;
      const x = i * 60 + rnd() * 20;
      parts.push(
        `<rect x="${f1(x)}" y="${f1(1024 - h)}" width="${f1(w)}" height="${f1(h)}" rx="6" fill="${fill(grey(110, 220))}" fill-opacity="${f1(0.2 + rnd() * 0.45)}"/>`,
      );
    }
    for (let i = 0; i < 7; i += 1) {
      const x = rnd() * 1536;
      const y = rnd() * 1024;
      const s = 60 + rnd() * 180;
      parts.push(
        `<path d="M${f1(x)} ${f1(y)} l${f1(s)} ${f1(s * 0.6)} l${f1(-s * 1.2)} ${f1(s * 0.4)}z" fill="${fill(grey(160, 250))}" fill-opacity="${f1(0.12 + rnd() * 0.3)}"/>`,
      );
    }
  }
  parts.push(saxophone(860 + rnd() * 260, 140 + rnd() * 120, 1.25 + rnd() * 0.35, fill(grey(200, 250))));
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1536 1024" width="1536" height="1024">${parts.join('')}</svg>`;
}

export const GUIDE_STILLS = [
  {
    file: 'preview-import-midi.png',
    animation: 'how-import-midi.gif',
    title: 'Import MIDI',
    accent: '#1fbae6',
    icon: 1,
  },
  { file: 'preview-set-loop.png', animation: 'how-to-set-a-loop.gif', title: 'Set a loop', accent: '#f8ae18', icon: 2 },
  {
    file: 'preview-use-generator.png',
    animation: 'how-to-use-generator.gif',
    title: 'Use the generator',
    accent: '#f4588a',
    icon: 3,
  },
  {
    file: 'preview-midi-device.png',
    animation: 'scoring-midi-device.gif',
    title: 'MIDI device scoring',
    accent: '#22c55e',
    icon: 4,
  },
];

export function guidePreviewSvg({ title, accent, icon }, step = 0) {
  const bars = Array.from({ length: 8 }, (_, i) => {
    const lit = i <= step % 8;
    return `<rect x="${300 + i * 70}" y="360" width="56" height="56" rx="12" fill="${accent}" fill-opacity="${lit ? 0.85 : 0.18}"/>`;
  }).join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 960 540" width="960" height="540">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#1b2233"/><stop offset="1" stop-color="#0d1119"/></linearGradient></defs>
<rect width="960" height="540" fill="url(#g)"/>
<circle cx="120" cy="470" r="260" fill="${accent}" fill-opacity="0.16"/>
<g transform="translate(80 110) scale(1)">${TILE_ICONS[icon].replaceAll('#fff', accent)}</g>
<text x="300" y="200" font-family="DejaVu Sans, Verdana, sans-serif" font-size="52" font-weight="700" fill="#f4f8ff">${title}</text>
<rect x="300" y="236" width="360" height="14" rx="7" fill="#ffffff" fill-opacity="0.18"/>
<rect x="300" y="270" width="260" height="14" rx="7" fill="#ffffff" fill-opacity="0.12"/>
${bars}
</svg>`;
}
