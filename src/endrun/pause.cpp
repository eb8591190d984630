#include "endrun/pause.hpp"

#include "endrun/run_control.hpp"
#include "platform/api.hpp"
#include "platform/time/clock.hpp"
#include "state/shared.hpp"

SUZUL_COMPONENT(pausemenu);
SUZUL_COMPONENT(resume);
SUZUL_COMPONENT(pausemenubutton);

namespace {

// Time scale 0 stands physics, the countdown and every wait still; taps no longer fly.
void pause_play(const eng::Ref<eng::Object>& menu, const eng::Ref<eng::Object>& character) {
  menu->set_active(true);
  eng::set_time_scale(0);
  endrun::set_flight(character, false);
}

void resume_play(const eng::Ref<eng::Object>& menu, const eng::Ref<eng::Object>& character) {
  menu->set_active(false);
  eng::set_time_scale(1);
  endrun::set_flight(character, true);
  // A live run gets the same grace as at its start; a finished one has its panels to press.
  if (shared::kontrol::playerkont) eng::hold_until_first_tap();
}

}  // namespace

void pausemenu::start() {
  menuu->set_active(false);
}

void pausemenu::durdur(int button) {
  if (button == 1) pause_play(menuu, oyuncu);
  if (button == 0) resume_play(menuu, oyuncu);
}

void resume::resum(int button) {
  if (button == 1) resume_play(menu, oyuncu);
}

void pausemenubutton::menutus() {
  eng::set_time_scale(1);
  eng::load_scene("anamenü");
}
