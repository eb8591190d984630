// The store's two copies (linked in with --pre-js): localStorage and IndexedDB. localStorage
// answers at once and survives a reload or a closed tab, but Chromium writes it to disk only
// seconds later, so a killed browser can lose its last changes; an IndexedDB transaction is on
// disk once it completes. Each write goes to both, whatever the other does, and a read takes the
// newer: a full or refusing localStorage loses nothing while IndexedDB keeps the data. When
// neither keeps a write, a line tells the player, until one keeps a later write.
(function () {
  'use strict';
  let database = null;
  const copies = new Map();  // what IndexedDB holds, read before the game starts, then as written
  const kept = { local: true, copy: true };
  let line = null, writes = 0;

  const saved = (text) => {
    try { return JSON.parse(text).saved || 0; } catch (e) { return 0; }
  };
  const table = (mode) => database.transaction('items', mode, { durability: 'strict' }).objectStore('items');
  const local = (act) => { try { return act(window.localStorage); } catch (e) { return undefined; } };

  function tell() {
    const lost = !kept.local && !kept.copy;
    if (lost && !line) {
      line = document.createElement('div');
      line.id = 'store-refused';
      line.setAttribute('role', 'alert');
      line.textContent = Module['suzulPageWords']['storeRefused'];
      line.style.cssText = 'position:fixed;left:8px;right:8px;top:calc(env(safe-area-inset-top) + 8px);' +
        'z-index:3;padding:10px 14px;border-radius:12px;background:#b3261e;color:#fff;' +
        'font:600 15px/1.4 sans-serif;text-align:center;pointer-events:none;';
      document.body.appendChild(line);
    } else if (!lost && line) {
      line.remove();
      line = null;
    }
  }

  function keepCopy(item, text) {
    if (text === null) copies.delete(item);
    else copies.set(item, text);
    if (!database) return false;
    const write = ++writes;
    const settle = (done) => () => {
      if (write !== writes) return;  // a later write has its own answer
      kept.copy = done;
      tell();
    };
    try {
      const store = table('readwrite');
      if (text === null) store.delete(item);
      else store.put(text, item);
      store.transaction.oncomplete = settle(true);
      store.transaction.onabort = settle(false);
      return true;
    } catch (e) {
      return false;
    }
  }

  // 1: localStorage kept it; 0: it did not (IndexedDB may have); 2: this tab writes nothing.
  Module['suzulStorageSet'] = function (item, text) {
    const writable = Module['suzulStoreWritable'];
    if (writable && !writable()) return 2;
    kept.copy = keepCopy(item, text);
    kept.local = local((s) => {
      if (text === null) s.removeItem(item);
      else s.setItem(item, text);
      return true;
    }) === true;
    tell();
    return kept.local ? 1 : 0;
  };

  Module['suzulStorageGet'] = function (item) {
    const here = local((s) => s.getItem(item));
    const copy = copies.has(item) ? copies.get(item) : null;
    if (here === undefined || here === null) return copy;
    return copy !== null && saved(copy) > saved(here) ? copy : here;
  };

  function readCopies(done) {
    const cursor = table('readonly').openCursor();
    cursor.onsuccess = () => {
      const row = cursor.result;
      if (!row) return done();
      copies.set(row.key, row.value);
      row.continue();
    };
    cursor.onerror = done;
  }

  function load() {
    addRunDependency('suzul-store-copy');
    // Only the tab that owns the store reads it (web/store-owner.js).
    (Module['suzulStoreOwner'] || Promise.resolve()).then(open);
  }

  // A database that does not answer holds the start no longer than this (WebKit's open can go
  // unanswered for good, as after leaving a page that played a run): the game starts from
  // localStorage, and a late answer still takes the later writes.
  const answerWithinMs = 4000;

  function open() {
    let waiting = true;
    const finish = () => {
      if (waiting) removeRunDependency('suzul-store-copy');
      waiting = false;
    };
    setTimeout(finish, answerWithinMs);
    let request;
    try {
      request = indexedDB.open('suzul', 1);
    } catch (e) {
      return finish();
    }
    request.onupgradeneeded = () => request.result.createObjectStore('items');
    request.onerror = finish;
    request.onsuccess = () => {
      database = request.result;
      if (waiting) readCopies(finish);
    };
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], load);
})();
