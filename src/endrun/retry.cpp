/*
 * Prepares a fresh run while the retry panel is up and answers the buttons leading to the play
 * field or the main menu. The buttons differ in what they restore: not each one sets time running
 * or turns flight back on.
 */
#include "endrun/retry.hpp"

#include "ads/interstitial.hpp"
#include "endrun/run_control.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"
#include "state/shared.hpp"

SUZUL_COMPONENT(retrypanel);
SUZUL_COMPONENT(retry);
SUZUL_COMPONENT(menü);
SUZUL_COMPONENT(menüyegit);
SUZUL_COMPONENT(maınmenu);

void retrypanel::start() {
  object().set_active(false);
}

void retrypanel::update() {
  // Repeated every frame, so a continue flag or gun number changed while the panel is up does not
  // last.
  shared::devamet::devamedebilirsin = 0;
  shared::kontrol::karakterinkaldığısilah = 1;
  eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
  shared::kontrol::playerkont = true;
}

void retry::retryy(int button) {
  if (button != 1) return;
  bannerreklam::leave_for("oyun");
  eng::set_time_scale(1);
  endrun::set_flight(oyuncu, true);
  shared::kontrol::playerkont = true;
}

void menü::restart() {
  shared::devamet::devamedebilirsin = 0;
  eng::load_scene("oyun");
  retrypanel->set_active(false);
  scoreee->set_active(true);
  eng::set_time_scale(1);
}

void menüyegit::menuyegıt() {
  eng::load_scene("anamenü");
}

void maınmenu::menu(int button) {
  if (button != 1) return;
  eng::set_time_scale(1);
  endrun::set_flight(oyuncu, true);
  bannerreklam::leave_for("anamenü");
}
