// One tab at a time owns the store (linked in with --pre-js): every tab of the page shares one
// localStorage, and two games writing into it would overwrite each other's purchases. The owner
// holds a Web Lock for as long as it plays; another tab shows that the game is open elsewhere
// and starts once that tab closes, or at once when the player takes the game over. Asked over a
// BroadcastChannel, the owner ends a run in progress as a time-out would, saves what it has,
// stops writing and lets go; one that does not answer (a frozen tab) has the lock stolen and
// stops without saving, as the new owner may have read the store already. Every write also
// checks a mark in localStorage that names the owner, so a tab that wakes up after the theft
// writes nothing. Where Web Locks are missing (a page served over plain http on a LAN address),
// the mark itself is the lock (markLocks).
(function () {
  'use strict';
  const name = 'suzul-store';
  const ownerMark = 'suzul-store-owner';
  const takeBackMark = 'suzul-take-back';  // in sessionStorage, across the reload that takes back
  const answerMs = 3000;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
  const me = String(Date.now()) + '-' + String(Math.random()).slice(2);
  let owning = false, stopped = false, letGo = null, queued = null, panel = null;
  let becomeOwner;
  Module['suzulStoreOwner'] = new Promise((resolve) => { becomeOwner = resolve; });

  // The page's lines in its language (index.html, from the text tables).
  const text = Module['suzulPageWords'];

  const storage = (area, act) => { try { return act(window[area]); } catch (e) { return null; } };
  // The mark names the owning tab and when it last said so.
  const readMark = () => {
    let mark = null;
    try { mark = JSON.parse(storage('localStorage', (s) => s.getItem(ownerMark))); } catch (e) {}
    return mark && typeof mark.tab === 'string' && typeof mark.beat === 'number' ? mark : null;
  };
  const writeMark = () => storage('localStorage', (s) => {
    s.setItem(ownerMark, JSON.stringify({ tab: me, beat: Date.now() }));
    return true;
  });
  const locks = navigator.locks || markLocks();

  // Asked before every write of the store (browser_storage.cpp, store-copy.js).
  Module['suzulStoreWritable'] = function () {
    if (stopped) return false;
    if (!owning) return true;  // no lock to be had here
    const mark = readMark();
    if (mark === null || mark.tab === me) return true;
    stop(false);
    return false;
  };

  function show(state, title, more, action, onAction) {
    if (!panel) {
      panel = document.createElement('div');
      panel.id = 'store-owner';
      panel.setAttribute('role', 'alertdialog');
      panel.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:12px;padding:32px;box-sizing:border-box;' +
        'background:#10202c;color:#fff;font:400 17px/1.45 sans-serif;text-align:center;';
      document.body.appendChild(panel);
    }
    panel.textContent = '';
    panel.dataset.state = state;
    const add = (tag, words, style) => {
      const element = document.createElement(tag);
      element.textContent = words;
      element.style.cssText = style;
      panel.appendChild(element);
      return element;
    };
    add('h1', title, 'margin:0;font:600 22px/1.35 sans-serif;');
    if (more) add('p', more, 'margin:0;max-width:22em;opacity:0.85;');
    if (action) {
      const button = add('button', action, 'margin-top:16px;padding:14px 28px;border:0;' +
        'border-radius:999px;background:#5cb8f2;color:#10202c;font:600 18px sans-serif;');
      button.addEventListener('click', onAction, { once: true });
    }
  }

  function own() {
    owning = true;
    writeMark();
    playAnyway();
  }

  function stop(save) {
    if (stopped) return;
    if (save && Module['calledRun']) {
      try { Module['_suzul_hand_over'](); } catch (e) {}
    }
    stopped = true;
    owning = false;
    if (!Module['calledRun']) addRunDependency('suzul-store-stopped');  // asked while still loading
    try { Module['pauseMainLoop'](); } catch (e) {}
    const sound = Module['SDL2'] && Module['SDL2'].audioContext;
    if (sound) sound.suspend();
    if (letGo) letGo();
    show('taken', text['taken'], text['takenMore'], text['takeBack'], () => {
      storage('sessionStorage', (s) => s.setItem(takeBackMark, '1'));
      window.location.reload();
    });
  }

  // Resolves false when the lock is not free at once (ifAvailable); stays pending while held.
  function request(options) {
    let held = false;
    return locks.request(name, options, (lock) => {
      if (!lock) return false;
      held = true;
      own();
      return new Promise((release) => { letGo = release; });
    }).catch((error) => {
      if (held) stop(false);  // stolen
      else if (error && error.name !== 'AbortError') playAnyway();  // no lock to be had here
    });
  }

  function playAnyway() {
    if (panel) panel.remove();
    panel = null;
    becomeOwner();
  }

  function queue() {
    if (queued) return;
    queued = new AbortController();
    request({ signal: queued.signal });
  }

  function takeOver() {
    show('taking', text['taking']);
    queue();
    if (channel) channel.postMessage('take-over');
    setTimeout(() => {
      if (owning || stopped) return;
      queued.abort();
      request({ steal: true });
    }, answerMs);
  }

  // A reload of the owner itself may find its old lock not yet let go: no message for that.
  function wait() {
    queue();
    setTimeout(() => {
      if (owning || panel) return;
      show('elsewhere', text['elsewhere'], text['elsewhereMore'], text['takeOver'], takeOver);
    }, 500);
  }

  function claim() {
    addRunDependency('suzul-store-owner');
    Module['suzulStoreOwner'].then(() => removeRunDependency('suzul-store-owner'));
    if (storage('sessionStorage', (s) => s.getItem(takeBackMark))) {
      storage('sessionStorage', (s) => s.removeItem(takeBackMark));
      return takeOver();
    }
    request({ ifAvailable: true }).then((got) => { if (got === false) wait(); });
  }

  // The Web Locks calls this file makes, on the owner mark: its holder renews the mark every
  // second and lets go by removing it; a mark not renewed for ten seconds (its tab died or froze)
  // is free. A steal overwrites the mark, and the holder finds out at its next renewal or write.
  // Two tabs that take a free mark at the same moment both read it back a little later, when
  // localStorage has settled between them: one finds the other's name and waits.
  function markLocks() {
    const beatMs = 1000, staleMs = 10000, settleMs = 150;
    let holding = false;
    const free = (mark) => !mark || mark.tab === me || Math.abs(Date.now() - mark.beat) > staleMs;
    const mine = () => { const mark = readMark(); return !!mark && mark.tab === me; };
    const aborted = () => new DOMException('The lock was taken or not waited for.', 'AbortError');

    function take(steal) {
      if (!steal && !free(readMark())) return Promise.resolve(false);
      if (!writeMark()) return Promise.reject(new Error('no storage to keep the owner mark in'));
      if (steal) return Promise.resolve(true);
      return new Promise((done) => setTimeout(() => done(mine()), settleMs));
    }

    function hold(callback, resolve, reject) {
      holding = true;
      const beat = setInterval(() => {
        const mark = readMark();
        if (!mark || mark.tab === me) return writeMark();  // none after a pagehide the tab came back from
        clearInterval(beat);
        holding = false;
        reject(aborted());
      }, beatMs);
      Promise.resolve(callback({ name: name })).then((value) => {
        clearInterval(beat);
        if (holding && mine()) storage('localStorage', (s) => s.removeItem(ownerMark));
        holding = false;
        resolve(value);
      });
    }

    function queue(signal, callback, resolve, reject) {
      let trying = false;
      const attempt = () => {
        if (trying) return;
        trying = true;
        take(false).then((got) => {
          trying = false;
          if (!got || signal.aborted) return;
          done();
          hold(callback, resolve, reject);
        }, (error) => { done(); reject(error); });
      };
      const changed = (event) => { if (event.key === ownerMark || event.key === null) attempt(); };
      const poll = setInterval(attempt, beatMs);  // for a mark going stale
      const done = () => { clearInterval(poll); window.removeEventListener('storage', changed); };
      window.addEventListener('storage', changed);
      signal.addEventListener('abort', () => { done(); reject(aborted()); });
      attempt();
    }

    // A tab closing lets go at once, not ten seconds later.
    window.addEventListener('pagehide', () => {
      if (holding && mine()) storage('localStorage', (s) => s.removeItem(ownerMark));
    });

    return {
      request(lockName, options, callback) {
        return new Promise((resolve, reject) => {
          if (options.signal) return queue(options.signal, callback, resolve, reject);
          take(!!options.steal).then((got) => {
            if (got) hold(callback, resolve, reject);
            else resolve(callback(null));
          }, reject);
        });
      },
    };
  }

  if (channel) channel.onmessage = (event) => { if (event.data === 'take-over' && owning) stop(true); };
  Module['preRun'] = [].concat(Module['preRun'] || [], claim);
})();
