/*
 * Marks a run as continued and reloads the play field, and switches the character's flight on or
 * off.
 */
#include "endrun/run_control.hpp"

#include "flight/oyuncu.hpp"
#include "platform/api.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

namespace endrun {

void request_continue() {
  shared::kontrol::playerkont = true;
  shared::devamet::devamedebilirsin = 1;
  eng::store().set(keys::devam, shared::devamet::devamedebilirsin);
  eng::load_scene("oyun");
}

bool continue_from_offer(const eng::Ref<eng::Object>& offer) {
  if (!offer->active()) return false;
  offer->set_active(false);
  request_continue();
  return true;
}

void set_flight(const eng::Ref<eng::Object>& character, bool on) {
  // Only the component is switched; the character's object itself stays active.
  eng::component_on<oyuncu>(character).set_enabled(on);
}

}  // namespace endrun
