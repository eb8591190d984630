#include "menu/music.hpp"

#include "platform/engine.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(müzik);
SUZUL_COMPONENT(müzikbutton);

eng::Static<eng::Ref<müzik>> müzik::müzikkontrol{"müzik.müzikkontrol", {}};

void müzik::start() {
  // A surviving instance that is gone no longer counts: the next one takes over.
  if (!müzikkontrol->alive()) {
    eng::mark_surviving(object());
    müzikkontrol = eng::Ref<müzik>(this);
    return;
  }
  // Silenced before its own start hook could play it, so the music on already goes on alone.
  mzk->set_enabled(false);
  eng::destroy(object());
}

void müzik::müzikkapa() {
  eng::store().set(keys::muted, eng::store().get(keys::muted) != 0 ? 0 : 1);
}

void müzikbutton::start() {
  // Scene order puts the surviving music first, ahead of a copy that is about to go.
  for (const auto& candidate : eng::engine().world().objects()) {
    if (!candidate->active()) continue;
    if (müzik* found = candidate->find<müzik>()) {
      Müzik = eng::Ref<müzik>(found);
      break;
    }
  }
  updateıcon();
}

void müzikbutton::updateıcon() {
  const bool muted = eng::store().get(keys::muted) != 0;
  eng::set_volume(muted ? 0.0f : 1.0f);
  müziktoggle->sprite = muted ? kapalı : acık;
}

void müzikbutton::pausemusic() {
  Müzik->müzikkapa();
  updateıcon();
}
