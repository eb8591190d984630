/*
 * Loads the scene "oyun", either from a button operation or from a press seen while gamecontrol
 * starts.
 */
#include "menu/play.hpp"

#include "platform/api.hpp"
#include "platform/input/input.hpp"

SUZUL_COMPONENT(play);
SUZUL_COMPONENT(gamecontrol);

void play::playy(int button) {
  if (button == 1) eng::load_scene("oyun");
}

void gamecontrol::start() {
  if (eng::pointer_went_down()) oyunubaslat();
}

void gamecontrol::oyunubaslat() {
  eng::load_scene("oyun");
}
