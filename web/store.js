// The visitor's files kept in the browser's own storage (IndexedDB), under the path the page gives
// them, within a budget; nothing of it leaves the browser.
export const budgetBytes = 50 * 1024 * 1024;

function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

export class FileStore {
  // Null where the browser keeps no files (no IndexedDB, or storage refused, as in some private modes).
  static async open() {
    if (!globalThis.indexedDB) return null;
    try {
      const request = indexedDB.open('nibblers', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files', { keyPath: 'path' });
      return new FileStore(await done(request));
    } catch {
      return null;
    }
  }
  constructor(db) { this.db = db; }
  store(mode) { return this.db.transaction('files', mode).objectStore('files'); }
  // Every record: { path, role, name, blob, size }.
  all() { return done(this.store('readonly').getAll()); }
  async used() { return (await this.all()).reduce((sum, r) => sum + r.size, 0); }
  // Keeps (or replaces) the file at `path`; false when it does not fit the budget.
  async put(path, role, name, blob) {
    const others = (await this.all()).filter((r) => r.path !== path).reduce((sum, r) => sum + r.size, 0);
    if (others + blob.size > budgetBytes) return false;
    try {
      await done(this.store('readwrite').put({ path, role, name, blob, size: blob.size }));
      return true;
    } catch {
      return false;  // the browser's own quota
    }
  }
  remove(path) { return done(this.store('readwrite').delete(path)); }
  clear() { return done(this.store('readwrite').clear()); }
}
