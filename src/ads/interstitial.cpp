#include "ads/interstitial.hpp"

#include <utility>

#include "platform/api.hpp"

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
  if (!sonrakisahne.empty()) eng::load_scene(std::exchange(sonrakisahne, {}));
  request();
}

void bannerreklam::leave_for(std::string scene) {
  bannerreklam* surviving = reklaam->get();
  if (!surviving || !surviving->show_before(scene)) eng::load_scene(std::move(scene));
}

bool bannerreklam::show_before(const std::string& scene) {
  if (!sonrakisahne.empty()) {  // already on its way: the latest choice follows the break
    sonrakisahne = scene;
    return true;
  }
  if (karakterölüm < 2) return false;
  karakterölüm = 0;
  if (inter) inter->show();  // does nothing unless it has loaded
  if (eng::ads().showing() != eng::AdService::Kind::interstitial) return false;
  sonrakisahne = scene;
  return true;
}
