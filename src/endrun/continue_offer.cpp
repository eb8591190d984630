/*
 * Counts the continue offer down while its bar shrinks, then either withdraws it or goes on with
 * the run. Running out puts the next run back at gun 1 and opens the retry panel; the button
 * instead reloads the play field through request_continue.
 */
#include "endrun/continue_offer.hpp"

#include "endrun/run_control.hpp"
#include "platform/api.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(vdopanel);
SUZUL_COMPONENT(buton);

void vdopanel::describe(eng::Fields<vdopanel>& f) {
  f("vdeopnell", &vdopanel::vdeopnell)("tusanim", &vdopanel::tusanim)("icon", &vdopanel::icon);
  f("zaman", &vdopanel::zaman)("kalanzaman", &vdopanel::kalanzaman)("bar", &vdopanel::bar);
  f("videoizlepanell", &vdopanel::videoizlepanell)("retrypanel1", &vdopanel::retrypanel1);
  describe_guns(f);
  f("scoreee", &vdopanel::scoreee);
}

void vdopanel::start() {
  vdeopnell->set_trigger("vdopnl");
}

void vdopanel::update() {
  // kontrol::videoizlemee raises this shared flag at a death; clearing it here plays the three
  // opening animations once per offer, not every frame.
  if (panelaçıldı) {
    vdeopnell->set_trigger("vdopnl");
    tusanim->set_trigger("tuslar");
    icon->set_trigger("con");
    panelaçıldı = false;
  }
  kalanzaman -= eng::delta_time();
  // With 2.5 of 10 seconds left the fill is 0.25.
  bar->fill = kalanzaman / zaman;  // the bar itself shows it clamped
  if (kalanzaman <= 0) time_out();
}

void vdopanel::time_out() {
  shared::devamet::devamedebilirsin = 0;
  shared::kontrol::karakterinkaldığısilah = 1;
  eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
  videoizlepanell->set_active(false);  // the offer's own panel: the time-out runs once
  retrypanel1->set_active(true);
  scoreee->set_active(false);
  shared::backgroundcontrol::mapkontrol = eng::random_int(0, 4);
  for (GunRef gun : guns()) (this->*gun)->set_active(false);
}

void buton::butonn() {
  videoizlepanel->set_active(false);
  // request_continue sets this to 1, so a second press hides the panel but loads nothing again.
  if (shared::devamet::devamedebilirsin != 0) return;
  eng::set_time_scale(1);
  endrun::request_continue();
}
