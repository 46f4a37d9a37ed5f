// An in-memory Web Storage (localStorage / sessionStorage) with the browser's key order and string values.
// `refuse(key, value)` answering true makes that write throw, as a full quota does; `quota` refuses a write that
// would leave more than that many characters of keys and values stored, as the web view's storage does.
export class MemoryStorage {
  #items = new Map();
  #refuse;
  #quota;

  constructor(entries = {}, { refuse = () => false, quota = Infinity } = {}) {
    this.#refuse = refuse;
    this.#quota = quota;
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

  #sizeWith(key, value) {
    let size = key.length + value.length;
    for (const [k, v] of this.#items) if (k !== key) size += k.length + v.length;
    return size;
  }

  setItem(key, value) {
    const over = Number.isFinite(this.#quota) && this.#sizeWith(String(key), String(value)) > this.#quota;
    if (this.#refuse(String(key), String(value)) || over) {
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
