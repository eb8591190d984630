/*
 * On start, writes gun 1 as the continue point to both the shared static and the store, then fires
 * the two entry triggers. The panel operations ignore any button value but 1.
 */
#include "menu/anamenukontrlo.hpp"

#include "platform/api.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

SUZUL_COMPONENT(anamenukontrlo);
SUZUL_COMPONENT(characterpanel);

void anamenukontrlo::start() {
  shared::kontrol::karakterinkaldığısilah = 1;
  eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
  yazıanim->set_trigger("yazıgel");
  tusanim->set_trigger("tusgel");
}

void anamenukontrlo::characterpanelac(int button) {
  if (button == 1) characterpanel->set_active(true);
}

void anamenukontrlo::characterpanelkapa(int button) {
  if (button == 1) characterpanel->set_active(false);
}
