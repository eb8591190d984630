// Names that the closure compiler must keep as they are written: what the game's compiled code
// shares with the page (index.html, ads.js, the host app), with the store's saved text and with
// browser interfaces its own externs may not know.
var suzulAds = { reward() {}, showReward() {}, next(name) {}, take() {} };
var suzulHost = { quit() {} };
var suzulFirstFrame;
// Module's own properties that the page sets or reads.
var SuzulModule = {
  canvas: null,
  sideways: false,
  // SDL's sound, which the page makes on the first touch and the browser test listens to.
  SDL2: { audioContext: null, audio: { scriptProcessorNode: null } },
  suzulStorageGet(item) {},
  suzulStorageSet(item, text) {},
  _suzul_step_away() {},
};
// The store's text (browser_storage.cpp) and the owner's mark, read by tabs of other releases.
var SuzulSaved = { saved: 0, tab: '', beat: 0 };
// IndexedDB's and the Web Locks' options, the owner panel's state.
var SuzulBrowserOptions = { durability: '', signal: null, steal: false, ifAvailable: false, mode: '',
  name: '', once: false, state: '' };
