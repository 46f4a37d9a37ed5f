// The Settings language select: its options in alphabetical order of their labels, its value the stored code,
// and a change switches the language.
import { LANGUAGE_LABELS, languageCode } from './languages.js';

/** Fills an empty select with the 13 languages, then sorts the options by label (case and accents ignored). */
export function arrangeLangSelect(doc, select, collator = new Intl.Collator(undefined, { sensitivity: 'base' })) {
  if (select.options.length === 0) {
    for (const [code, label] of Object.entries(LANGUAGE_LABELS)) {
      const option = doc.createElement('option');
      option.value = code;
      option.textContent = label;
      select.appendChild(option);
    }
  }
  const sorted = [...select.options].sort((a, b) => collator.compare(a.textContent, b.textContent));
  for (const option of sorted) select.appendChild(option);
}

export function bindLangSelect(win, storedCode, applyLang) {
  const select = win.document.getElementById('langSelect');
  if (!select) return;
  arrangeLangSelect(win.document, select);
  select.value = languageCode(storedCode);
  select.addEventListener('change', () => applyLang(select.value));
}
