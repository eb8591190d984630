#include "ads/rewarded_continue.hpp"

#include "ads/message.hpp"
#include "endrun/run_control.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"

SUZUL_COMPONENT(videoizle);

void videoizle::start() {
  erortext->set_active(false);
  erortext2->set_active(false);
  rAd = &eng::ads().rewarded_video();
  requestAds();
}

void videoizle::requestAds() {
  video().load(eng::ads().build_request(), id);
}

void videoizle::showAds() {
  if (!video().is_loaded()) {
    eng::start_routine(*this, adsui::show_for_a_while(erortext));
    return;
  }
  devaam = true;
  video().show(id);
  eng::set_time_scale(1);
  // Added again at every show and never removed: a later reward reaches each copy.
  video().rewarded.subscribe(*this, [this] { videorewarded(); });
  video().closed.subscribe(*this, [this] { videoclosed(); });
}

void videoizle::videorewarded() {
  eng::start_routine(*this, adsui::show_for_a_while(erortext2));
  Rewarddevamet();
}

void videoizle::Rewarddevamet() {
  if (devaam) {
    if (endrun::continue_from_offer(videoizlepanel))
      eng::start_routine(*this, adsui::show_for_a_while(erortext2));
    devaam = false;
  }
  // A double-earnings reward that reached this handler first is handed on.
  if (shared::ödüllüreklam::ikikpara) {
    shared::x2money::x2para = true;
    shared::ödüllüreklam::ikikpara = false;
  }
}

void videoizle::videoclosed() {
  requestAds();
}
