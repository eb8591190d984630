// The store's second copy, in IndexedDB (linked in with --pre-js). localStorage answers at once
// and survives a reload or a closed tab, but Chromium writes it to disk only seconds later, so a
// killed browser can lose its last changes; an IndexedDB transaction is on disk once it
// completes. Before the game starts, the newer of the two copies of each item wins.
(function () {
  'use strict';
  let database = null;
  const saved = (text) => {
    try { return JSON.parse(text).saved || 0; } catch (e) { return 0; }
  };
  const table = (mode) => database.transaction('items', mode, { durability: 'strict' }).objectStore('items');

  Module['suzulKeepCopy'] = function (item, text) {
    if (!database) return;
    try {
      if (text === null) table('readwrite').delete(item);
      else table('readwrite').put(text, item);
    } catch (e) {
    }
  };

  function takeNewer(done) {
    const cursor = table('readonly').openCursor();
    const newer = [];
    cursor.onsuccess = () => {
      const row = cursor.result;
      if (!row) return done(newer);
      const here = window.localStorage.getItem(row.key);
      if (here === null || saved(row.value) > saved(here)) newer.push([row.key, row.value]);
      row.continue();
    };
    cursor.onerror = () => done(newer);
  }

  function load() {
    addRunDependency('suzul-store-copy');
    // Only the tab that owns the store may bring a copy back (web/store-owner.js).
    (Module['suzulStoreOwner'] || Promise.resolve()).then(open);
  }

  function open() {
    const finish = () => removeRunDependency('suzul-store-copy');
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
      takeNewer((newer) => {
        try {
          // No destructuring here: emscripten 3.1.6's minifier breaks it.
          const writable = Module['suzulStoreWritable'];
          if (!writable || writable()) newer.forEach((row) => window.localStorage.setItem(row[0], row[1]));
        } catch (e) {
        }
        finish();
      });
    };
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], load);
})();
