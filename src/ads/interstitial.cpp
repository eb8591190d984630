#include "ads/interstitial.hpp"

#include "platform/engine.hpp"

SUZUL_COMPONENT(bannerreklam);

eng::Static<eng::Ref<bannerreklam>> bannerreklam::reklaam{"bannerreklam.reklaam", {}};

void bannerreklam::start() {
  // A surviving instance that is gone (never, short of a restart) leaves the place free.
  if (!reklaam->alive()) {
    eng::mark_surviving(object());
    reklaam = eng::Ref<bannerreklam>(this);
  } else {
    eng::destroy(object());
  }
  request();
}

void bannerreklam::request() {
  inter = eng::ads().create_interstitial(geçişid);
  inter->closed.subscribe(*this, [this] { adsclosed(); });
  inter->load(eng::ads().build_request());
}

void bannerreklam::adsclosed() {
  request();
}

void bannerreklam::update() {
  if (karakterölüm < 2) return;
  if (inter) inter->show();  // does nothing unless it has loaded: that chance is lost
  karakterölüm = 0;
}
