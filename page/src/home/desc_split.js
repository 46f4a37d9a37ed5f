// The tile descriptions cut into a bold lead and the rest: the first sentence, else the text up to a colon or a
// dash, else up to an early comma.
const SENTENCE = /[.!?]/;
const CLAUSE = /[:—-]/;
const MAX_LEAD = 220;

function cutAt(text, marks) {
  for (let i = 0; i < Math.min(text.length, MAX_LEAD); i += 1) {
    if (marks.test(text[i]) && /\s/.test(text[i + 1] ?? '')) {
      return { lead: text.slice(0, i + 1), rest: text.slice(i + 1).trim() };
    }
  }
  return null;
}

/** { lead, rest } of a description; rest is '' when the whole text is the lead. */
export function splitOnce(raw) {
  const text = String(raw ?? '')
    .replace(/\s+/g, ' ')
    .trim();
  const cut = cutAt(text, SENTENCE) ?? cutAt(text, CLAUSE);
  if (cut) return cut;
  const comma = text.indexOf(',');
  if (comma >= 19 && comma <= 119) return { lead: text.slice(0, comma + 1), rest: text.slice(comma + 1).trim() };
  return { lead: text, rest: '' };
}

/** Rewrites every description of the Home tiles that has no lead yet. */
export function applyDescSplit(doc) {
  for (const desc of doc.querySelectorAll('.qsTileInfoDesc')) {
    if (desc.querySelector('.qsDescLead')) continue;
    const { lead, rest } = splitOnce(desc.textContent);
    const block = (cls, text) => {
      const el = doc.createElement('div');
      el.className = cls;
      el.textContent = text;
      return el;
    };
    desc.replaceChildren(block('qsDescLead', lead), ...(rest ? [block('qsDescRest', rest)] : []));
  }
}
