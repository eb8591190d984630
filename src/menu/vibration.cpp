/*
 * Flips a stored flag that means off: any non-zero value becomes 0 and 0 becomes 1. The sprite is
 * then chosen from the store again.
 */
#include "menu/vibration.hpp"

#include "platform/api.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(titreşimbutton);

void titreşimbutton::start() {
  simge();
  if (!eng::can_vibrate()) satır->set_active(false);
}

void titreşimbutton::değiştir() {
  eng::store().set(keys::titreşimkapalı, eng::store().get(keys::titreşimkapalı) != 0 ? 0 : 1);
  simge();
}

void titreşimbutton::simge() {
  tuş->sprite = eng::store().get(keys::titreşimkapalı) != 0 ? kapalı : acık;
}
