// The page's advertising, over the ad placement interface for games (adBreak/adConfig). It earns
// only when ads.json next to the page names the publisher's script (see ads.example.json); the
// script loads beside the game and never holds up its start. Every callback is noted in a queue
// that the game empties at the start of its frames, so that it hears them on its own thread.
// With no file, no script (offline, blocked) or a script that never gets ready, every load
// fails and the game shows its "no video" message.
'use strict';
(() => {
  // The codes the game knows (PlacementApi::Heard).
  const READY = 1, OFF = 2, BEFORE_AD = 3, AFTER_AD = 4, REWARD_OFFERED = 5, VIEWED = 6,
    DISMISSED = 7, REWARD_DONE = 8, NEXT_DONE = 9;
  const READY_WITHIN = 10000;  // ms: a script that is not ready by then counts as none
  const heard = [];
  const note = (code) => heard.push(code);
  let showAd = null;  // the reward offer's showAdFn, until it is used or the break ends
  let settled = false;
  const settle = (code) => { if (!settled) { settled = true; note(code); } };

  // Held and silent from beforeAd to afterAd: the sound stops at once, before the game's next
  // frame hears of it.
  let wasRunning = false;
  const audio = () => window.Module && Module.SDL2 && Module.SDL2.audioContext;
  const beforeAd = () => {
    const context = audio();
    wasRunning = !!context && context.state === 'running';
    if (wasRunning) context.suspend();
    note(BEFORE_AD);
  };
  const afterAd = () => {
    const context = audio();
    if (context && wasRunning) context.resume();
    wasRunning = false;
    note(AFTER_AD);
  };

  window.suzulAds = {
    take: () => (heard.length ? heard.shift() : 0),
    reward() {
      window.adBreak({
        type: 'reward', name: 'reward', beforeAd, afterAd,
        beforeReward: (showAdFn) => { showAd = showAdFn; note(REWARD_OFFERED); },
        adViewed: () => note(VIEWED),
        adDismissed: () => note(DISMISSED),
        adBreakDone: () => { showAd = null; note(REWARD_DONE); },
      });
    },
    showReward() {
      const show = showAd;
      showAd = null;
      if (show) show();
    },
    next(name) {
      window.adBreak({ type: 'next', name, beforeAd, afterAd, adBreakDone: () => note(NEXT_DONE) });
    },
  };

  const start = (config) => {
    const attributes = config && config.script;
    if (!attributes || typeof attributes.src !== 'string') return settle(OFF);
    // The publisher's queue, as its script expects to find it.
    window.adsbygoogle = window.adsbygoogle || [];
    window.adBreak = window.adConfig = function (o) { window.adsbygoogle.push(o); };
    const script = document.createElement('script');
    script.async = true;
    for (const [name, value] of Object.entries(attributes)) script.setAttribute(name, String(value));
    if (config.test) script.setAttribute('data-adbreak-test', 'on');
    script.onerror = () => settle(OFF);
    script.onload = () => window.adConfig({ preloadAdBreaks: 'on', sound: 'on', onReady: () => settle(READY) });
    setTimeout(() => settle(OFF), READY_WITHIN);
    document.head.appendChild(script);
  };
  fetch('ads.json').then((r) => (r.ok ? r.json() : null)).then(start).catch(() => settle(OFF));
})();
