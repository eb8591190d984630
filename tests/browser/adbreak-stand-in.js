// A stand-in for the publisher's script, served in its place: adBreak() and adConfig() in the
// documented order and timing of their callbacks. adConfig's onReady comes a moment after the
// call; a reward break offers beforeReward(showAdFn) unless it ends without an ad; a shown ad
// is framed by beforeAd and afterAd, with adViewed or adDismissed just before afterAd; and
// adBreakDone comes last of every break, with or without an ad. A reward offer not taken before
// the next adBreak() ends as "ignored". Every call and callback is noted for the test, and a
// break asked for while another is open is noted as a violation (and ends as "other").
// window.standIn steers it; sessionStorage 'standIn' carries settings over a reload.
'use strict';
(() => {
  const s = (window.standIn = Object.assign({
    reward: 'viewed',  // how the player ends a reward's video: viewed or dismissed
    noAd: '',          // else the breakStatus every break ends with, without an ad
    videoMs: 1500,     // a reward's video, from beforeAd to afterAd
    interstitialMs: 1500,
    answerMs: 150,     // the script's delay before it answers
    calls: [], callbacks: [], violations: [], open: null,
  }, JSON.parse(sessionStorage.getItem('standIn') || '{}')));
  const later = (ms, f) => setTimeout(f, ms);
  const call = (o, name, ...args) => {
    s.callbacks.push(`${o.type}.${name}${name === 'adBreakDone' ? ' ' + args[0].breakStatus : ''}`);
    if (typeof o[name] === 'function') o[name](...args);
  };
  const done = (o, breakStatus) => {
    if (o.finished) return;
    o.finished = true;
    if (s.open === o) s.open = null;
    call(o, 'adBreakDone', { breakType: o.type, breakName: o.name || '',
      breakFormat: o.type === 'reward' ? 'reward' : 'interstitial', breakStatus });
  };
  const showAd = (o, end) => {
    call(o, 'beforeAd');
    s.showing = o.type;
    later(o.type === 'reward' ? s.videoMs : s.interstitialMs, () => {
      s.showing = null;
      end();
      call(o, 'afterAd');
      done(o, o.type === 'reward' && s.reward === 'dismissed' ? 'dismissed' : 'viewed');
    });
  };

  window.adConfig = (o) => {
    s.calls.push('adConfig');
    if (o && typeof o.onReady === 'function') later(s.answerMs, o.onReady);
  };
  window.adBreak = (o) => {
    s.calls.push(o.type + (o.name ? ' ' + o.name : ''));
    if (s.open) {
      if (s.open.offered && !s.open.taken) {
        done(s.open, 'ignored');
      } else {
        s.violations.push(`adBreak ${o.type} while a ${s.open.type} break is open`);
        return later(0, () => done(o, 'other'));
      }
    }
    s.open = o;
    if (s.noAd) return later(s.answerMs, () => done(o, s.noAd));
    if (o.type !== 'reward') return later(s.answerMs, () => showAd(o, () => {}));
    later(s.answerMs, () => {
      if (o.finished) return;
      o.offered = true;
      call(o, 'beforeReward', () => {
        if (o.taken || o.finished) return s.violations.push('showAdFn called again or too late');
        o.taken = true;
        showAd(o, () => call(o, s.reward === 'dismissed' ? 'adDismissed' : 'adViewed'));
      });
    });
  };
})();
