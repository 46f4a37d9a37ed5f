// An in-memory Web Storage (localStorage / sessionStorage) with the browser's key order and string values.
// `refuse(key, value)` answering true makes that write throw, as a full quota does.
export class MemoryStorage {
  #items = new Map();
  #refuse;

  constructor(entries = {}, { refuse = () => false } = {}) {
    this.#refuse = refuse;
    for (const [key, value] of Object.entries(entries)) this.#items.set(key, String(value));
  }

  get length() {
    return this.#items.size;
  }

  key(index) {
    return [...this.#items.keys()][index] ?? null;
  }

  getItem(key) {
    const value = this.#items.get(String(key));
    return value === undefined ? null : value;
  }

  setItem(key, value) {
    if (this.#refuse(String(key), String(value))) {
      throw new DOMException(`quota exceeded writing ${key}`, 'QuotaExceededError');
    }
    this.#items.set(String(key), String(value));
  }

  removeItem(key) {
    this.#items.delete(String(key));
  }

  clear() {
    this.#items.clear();
  }

  /** Every key and value, in key order. */
  toObject() {
    return Object.fromEntries(this.#items);
  }
}
