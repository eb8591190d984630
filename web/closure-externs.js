// Names the game's compiled code shares with the page (index.html, ads.js, the host app), which
// the closure compiler must keep as they are written.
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
