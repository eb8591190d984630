#include "ads/double_earnings.hpp"

#include "ads/message.hpp"
#include "endrun/run_control.hpp"
#include "platform/api.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(ödüllüreklam);
SUZUL_COMPONENT(x2money);
SUZUL_COMPONENT(showads);

void ödüllüreklam::start() {
  erortext->set_active(false);
  x2erortext->set_active(false);
  rAd2 = &eng::ads().rewarded_video();
  video().rewarded.subscribe(*this, [this] { videorewarded2(); });
  video().closed.subscribe(*this, [this] { videoclosed2(); });
  requestAds();
}

void ödüllüreklam::requestAds() {
  video().load(eng::ads().build_request(), id);
}

// Shows the loaded video, or says for a while that there is none.
bool ödüllüreklam::show_or_say(const eng::Ref<eng::Object>& message) {
  if (!video().is_loaded()) {
    eng::start_routine(*this, adsui::show_for_a_while(message));
    return false;
  }
  video().show(id);
  return true;
}

void ödüllüreklam::showAds2() {
  if (show_or_say(x2erortext)) ikikpara = true;
}

void ödüllüreklam::showAds3() {
  if (show_or_say(erortext)) devam = true;
}

void ödüllüreklam::videorewarded2() {
  Reward();
}

void ödüllüreklam::Reward() {
  if (ikikpara) {
    shared::x2money::x2para = true;
    ikikpara = false;
  }
  if (devam) {
    endrun::continue_from_offer(videoizlepanel);
    devam = false;
  }
}

void ödüllüreklam::videoclosed2() {
  requestAds();
}

void x2money::update() {
  // Waits for the result to credit the run, whichever of the two updates first in its frame.
  if (!x2para || shared::moneyy::kazançbekliyor) return;
  // Take the credited money back out and put the doubled amount in, each step in floats.
  shared::moneyy::coins -= *shared::score::gelenpara;
  shared::score::gelenpara = shared::score::gelenpara * 2.0f;
  shared::moneyy::coins += *shared::score::gelenpara;
  eng::store().set(keys::para, shared::moneyy::coins);
  x2button->set_active(false);
  x2para = false;
}
