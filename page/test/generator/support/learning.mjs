// The page's real learning store bound into the generator's learning port, as the learning area binds it.
import { bindLearningStore } from '../../../src/generator/learning_port.js';
import { learningStorePort } from '../../../src/learning/install.js';
import { STORE_KEY } from '../../../src/learning/store.js';

/**
 * Binds the learning store of `page` for the test; `queued` holds the configurations handed to the feedback
 * learning, `stored()` what the store saved, `base(key)` the `base` value of a style's bucket.
 */
export function learningStore(t, page) {
  const port = learningStorePort(page.win);
  const queued = [];
  bindLearningStore({
    ...port,
    queueFeedback: (cfg) => {
      queued.push(cfg);
      port.queueFeedback(cfg);
    },
  });
  t.after(() => bindLearningStore(null));
  const stored = () => JSON.parse(page.local.getItem(STORE_KEY) ?? 'null');
  return { queued, stored, base: (key) => stored()?.styles?.[key]?.seeds.base ?? 0 };
}
