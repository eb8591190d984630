// One tab at a time owns the store (linked in with --pre-js): every tab of the page shares one
// localStorage, and two games writing into it would overwrite each other's purchases. The owner
// holds a Web Lock for as long as it plays; another tab shows that the game is open elsewhere
// and starts once that tab closes, or at once when the player takes the game over. Asked over a
// BroadcastChannel, the owner saves what it has, stops writing and lets go; one that does not
// answer (a frozen tab) has the lock stolen and stops without saving, as the new owner may have
// read the store already. Every write also checks a mark in localStorage that names the owner,
// so a tab that wakes up after the theft writes nothing. Without Web Locks every tab plays.
(function () {
  'use strict';
  const name = 'suzul-store';
  const ownerMark = 'suzul-store-owner';
  const takeBackMark = 'suzul-take-back';  // in sessionStorage, across the reload that takes back
  const answerMs = 3000;
  const locks = navigator.locks;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
  const me = String(Date.now()) + '-' + String(Math.random()).slice(2);
  let owning = false, stopped = false, letGo = null, queued = null, panel = null;
  let becomeOwner;
  Module['suzulStoreOwner'] = new Promise((resolve) => { becomeOwner = resolve; });

  // The page's lines in its language (index.html, from the text tables).
  const text = Module['suzulPageWords'];

  const storage = (area, act) => { try { return act(window[area]); } catch (e) { return null; } };
  const markedOwner = () => storage('localStorage', (s) => s.getItem(ownerMark));

  // Asked before every write of the store (browser_storage.cpp, store-copy.js).
  Module['suzulStoreWritable'] = function () {
    if (stopped) return false;
    if (!locks || !owning) return true;
    const mark = markedOwner();
    if (mark === null || mark === me) return true;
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
    storage('localStorage', (s) => s.setItem(ownerMark, me));
    playAnyway();
  }

  function stop(save) {
    if (stopped) return;
    if (save && Module['calledRun']) {
      try { Module['_suzul_step_away'](); } catch (e) {}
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
    if (!locks) return becomeOwner();  // as before: every tab plays
    addRunDependency('suzul-store-owner');
    Module['suzulStoreOwner'].then(() => removeRunDependency('suzul-store-owner'));
    if (storage('sessionStorage', (s) => s.getItem(takeBackMark))) {
      storage('sessionStorage', (s) => s.removeItem(takeBackMark));
      return takeOver();
    }
    request({ ifAvailable: true }).then((got) => { if (got === false) wait(); });
  }

  if (channel) channel.onmessage = (event) => { if (event.data === 'take-over' && owning) stop(true); };
  Module['preRun'] = [].concat(Module['preRun'] || [], claim);
})();
