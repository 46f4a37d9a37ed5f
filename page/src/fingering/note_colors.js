// Note colours and labels chosen on the notes grid: the key a button stands for, where the menu goes, and the
// colour texts the buttons and the key fills take. Everything lasts until the page is reloaded.
export const LETTERS = ['A', 'B', 'C', 'D', 'E', 'F', 'G'];
const MENU_RESERVE = { w: 320, h: 340 };
const MENU_LEVEL = 99999;
const EDGE = 8;

/** The key of a note button: the stamped original, else its data-note, else its text; "♯" and "♭" written plainly. */
export function noteButtonKey(el) {
  const raw = el?.getAttribute?.('data-qb-note-original') || el?.dataset?.note || el?.textContent || '';
  return String(raw).trim().replace(/\s+/g, '').replace('♯', '#').replace('♭', 'b');
}

/** A letter A to G, an optional sharp or flat and one or two digits: "F#3", "Bb3"; not "C-1". */
export function isMenuNoteKey(key) {
  return /^[A-G][#b]?\d{1,2}$/.test(key);
}

/** The menu's top left corner at the pointer, kept inside the window. */
export function menuPosition(x, y, winW, winH) {
  return {
    left: Math.max(EDGE, Math.min(x, winW - MENU_RESERVE.w)),
    top: Math.max(EDGE, Math.min(y, winH - MENU_RESERVE.h)),
  };
}

/** The menu's stacking level: its own, or one above the highest level of the elements around the clicked button. */
export function menuLevel(levelsAround) {
  return Math.max(MENU_LEVEL, ...levelsAround.filter(Number.isFinite).map((z) => z + 1));
}

/** "#rrggbb" of a CSS colour text's first three numbers (each clamped to 0..255); "#ff0000" when unreadable. */
export function cssColourToHex(text) {
  const nums = String(text ?? '').match(/-?\d+(\.\d+)?/g);
  if (!nums || nums.length < 3) return '#ff0000';
  return `#${nums
    .slice(0, 3)
    .map((n) =>
      Math.round(Math.min(255, Math.max(0, Number(n))))
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')}`;
}

/** An rgba() text of a "#rrggbb" colour at `alpha`. */
export function rgbaOf(hex, alpha) {
  const v = Number.parseInt(String(hex).slice(1), 16);
  return `rgba(${(v >> 16) & 255}, ${(v >> 8) & 255}, ${v & 255}, ${alpha})`;
}

/** The choices of this run. */
export const noteChoices = { letterColours: new Map(), noteColours: new Map(), labels: new Map() };

/** What "Apply" changes: { letters: [...] to colour as groups, note: key or null, touch: boolean }. */
export function applyPlan({ key, all, sameLetter, touch }) {
  if (all) return { letters: [...LETTERS], note: null, touch, clearTouch: touch };
  if (sameLetter) return { letters: [key[0]], note: null, touch, clearTouch: false };
  return { letters: [], note: key, touch, clearTouch: false };
}
