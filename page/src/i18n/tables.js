// The 13 language tables, held in the main script as plain data: a language switch shows its texts in the same
// call, and the empty-state labels of every language are known from the start.
import ar from './lang/ar.json' with { type: 'json' };
import de from './lang/de.json' with { type: 'json' };
import el from './lang/el.json' with { type: 'json' };
import en from './lang/en.json' with { type: 'json' };
import es from './lang/es.json' with { type: 'json' };
import fr from './lang/fr.json' with { type: 'json' };
import it from './lang/it.json' with { type: 'json' };
import ja from './lang/ja.json' with { type: 'json' };
import ko from './lang/ko.json' with { type: 'json' };
import nl from './lang/nl.json' with { type: 'json' };
import pt from './lang/pt.json' with { type: 'json' };
import ru from './lang/ru.json' with { type: 'json' };
import zh from './lang/zh.json' with { type: 'json' };

/** Language code -> { key: text }. */
export const TABLES = Object.freeze({ ar, de, el, en, es, fr, it, ja, ko, nl, pt, ru, zh });
