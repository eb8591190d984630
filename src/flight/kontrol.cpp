/*
 * Keeps the character's lives and decides how a run ends: by death, by a win or by yenilevelegec.
 * Collisions arrive in on_trigger, take lives and can lead to die, which stops flight and gun and
 * starts the delayed continue offer. update watches for the win flag, which starts the closing
 * sequence and bars any later death. Part of this state is shared with the pause and offer code
 * and outlives the scene, so start sets the run flags afresh.
 */
#include "flight/kontrol.hpp"

#include <array>
#include <optional>
#include <string>

#include "flight/firing.hpp"
#include "flight/oyuncu.hpp"
#include "platform/api.hpp"
#include "platform/system/random.hpp"
#include "platform/time/clock.hpp"
#include "state/keys.hpp"

SUZUL_COMPONENT(kontrol);

namespace {

// One roster character's three looks, in roster order.
struct Look {
  // Pointers to members, so one constant table serves any kontrol; the sprite itself is reached
  // with this->*.
  eng::Sprite kontrol::*healthy;
  eng::Sprite kontrol::*frightened;
  eng::Sprite kontrol::*dead;
};

// Needs one row per roster entry. A surplus row does not compile, but a lacking one does and
// leaves null member pointers, which describe and karakterdeğiştir would then use.
constexpr std::array<Look, state::kRosterSize> kLooks{{
    {&kontrol::karakterilk, &kontrol::karakterilkkorku, &kontrol::karakterilkdead},
    {&kontrol::karakter1, &kontrol::karakter1korku, &kontrol::karakter1dead},
    {&kontrol::karakter2, &kontrol::karakter2korku, &kontrol::karakter2dead},
    {&kontrol::karakter3, &kontrol::karakter3korku, &kontrol::karakter3dead},
    {&kontrol::karakter4, &kontrol::karakter4korku, &kontrol::karakter4dead},
    {&kontrol::karakter5, &kontrol::karakter5korku, &kontrol::karakter5dead},
    {&kontrol::karakter6, &kontrol::karakter6korku, &kontrol::karakter6dead},
    {&kontrol::karakter7, &kontrol::karakter7korku, &kontrol::karakter7dead},
    {&kontrol::karakterepc1, &kontrol::karakterepc1korku, &kontrol::karakterepc1dead},
    {&kontrol::karakterepc2, &kontrol::karakterepc2korku, &kontrol::karakterepc2dead},
    {&kontrol::karakterepc3, &kontrol::karakterepc3korku, &kontrol::karakterepc3dead},
}};

}  // namespace

void kontrol::describe(eng::Fields<kontrol>& f) {
  f("oyuncu", &kontrol::oyuncu);
  f("blood", &kontrol::blood);
  f("bloodkucuk", &kontrol::bloodkucuk);
  f("dead", &kontrol::dead);
  f("spritee", &kontrol::spritee);
  f("pkontrol", &kontrol::pkontrol);
  f("kan", &kontrol::kan);
  f("retrypanel1", &kontrol::retrypanel1);
  f("atesdurdur", &kontrol::atesdurdur);
  f("scoreee", &kontrol::scoreee);
  f("can1", &kontrol::can1);
  f("can2", &kontrol::can2);
  f("kalancan", &kontrol::kalancan);
  f("animator", &kontrol::animator);
  f("videoizlepanell", &kontrol::videoizlepanell);
  f("awesome", &kontrol::awesome);
  f("pausetus", &kontrol::pausetus);
  f("awsemoo", &kontrol::awsemoo);
  f("gun1", &kontrol::gun1);
  f("gun2", &kontrol::gun2);
  f("gun3", &kontrol::gun3);
  f("gun4", &kontrol::gun4);
  f("gun5", &kontrol::gun5);
  f("gun6", &kontrol::gun6);
  f("gun7", &kontrol::gun7);
  f("gun8", &kontrol::gun8);
  f("gun9", &kontrol::gun9);
  // Each roster entry yields three fields: its base name for the healthy look, then the same name
  // with "korku" and with "dead".
  for (std::size_t i = 0; i < state::kRosterSize; ++i) {
    const std::string name = shared::named("karakter", state::kRoster[i].name);
    f(name, kLooks[i].healthy)(name + "korku", kLooks[i].frightened)(name + "dead", kLooks[i].dead);
  }
  f("oyunsonucubaşladı", &kontrol::oyunsonucubaşladı);
  f.operation("yenilevelegec", &kontrol::yenilevelegec);
}

void kontrol::start() {
  pausetus->set_active(true);
  awesome->set_active(false);
  videopanelçıktı = false;
  // The last run may have been left while paused, with time still standing at 0.
  eng::set_time_scale(1);
  videoizlepanell->set_active(false);
  oyunsonu = false;
  // A fresh play field holds a live run, whichever way out the last run took.
  playerkont = true;
  spritee = object().find<eng::SpriteRenderer>();
  kan = object().find<eng::AudioSource>();
}

void kontrol::update() {
  // Done anew each frame because resuming from the pause menu turns flight back on, even for a
  // character that is dead or has won.
  if (!pkontrol) stop_flight();
  karakterdeğiştir();
  if (oyunsonu) pkontrol = false;
  // oyunsonu stays true after the win, so the second flag keeps the sequence from starting again
  // every frame.
  if (oyunsonu && !oyunsonucubaşladı) {
    oyunsonucubaşladı = true;
    eng::start_routine(*this, oyunsonucu());
    // The level is won: nothing is left to continue, and the character stays where it won.
    hover();
    videoizlepanell->set_active(false);
  }
}

void kontrol::on_trigger(eng::Collider& other) {
  // A collider has one tag, so at most one of these applies.
  if (other.tag == "kursun") shot();
  if (other.tag == "üstsınır") hit_edge(Blood::none);
  if (other.tag == "altsınır") hit_edge(Blood::spilled);
}

// From 2 lives, the first shot leaves 1, removes can2 and spills a little blood; the second leaves
// 0 and kills.
void kontrol::shot() {
  kalancan -= 1;
  if (kalancan == 1) {
    eng::destroy(can2);
    eng::spawn(bloodkucuk, object().position());
    kan->play();
  }
  if (kalancan <= 0) die(Blood::spilled, Icons::last);
}

// Both tests see the same lives: at exactly 0 both death steps run. Only the first test of the
// upper edge spills no blood.
void kontrol::hit_edge(Blood first) {
  // An edge kills whatever the count: 2 lives become 0 and pass both tests, 1 becomes -1 and
  // passes only the first, 3 become 1 and pass only the second.
  kalancan -= 2;
  if (kalancan <= 0) die(first, Icons::both);
  if (kalancan >= 0) die(Blood::spilled, Icons::both);
}

void kontrol::die(Blood spill, Icons icons) {
  if (oyunsonu) return;  // a won character cannot die, nor be offered to go on
  // die can run twice for one edge hit, and again if a dead character is hit; this flag lets only
  // the first call start the offer.
  if (!videopanelçıktı) {
    eng::start_routine(*this, videoizlemee());
    videopanelçıktı = true;
  }
  // After a shot, can2 is already gone, removed when the count reached 1; an edge can take both
  // lives at once.
  if (icons == Icons::both) eng::destroy(can2);
  eng::destroy(can1);
  pkontrol = false;
  stop_flight();
  spritee->sprite = dead;
  if (spill == Blood::spilled) {
    eng::spawn(blood, object().position());
    kan->play();
  }
  stop_gun();
  playerkont = false;
}

void kontrol::stop_flight() {
  // The leading :: is needed because the field oyuncu hides the component type of the same name.
  eng::component_on<::oyuncu>(oyuncu).set_enabled(false);
}

void kontrol::hover() {
  eng::Rigidbody* body = object().find<eng::Rigidbody>();
  if (!body) return;
  // Both are needed: without gravity the body would still drift at its old speed, and with speed
  // alone cleared it would start to fall again.
  body->gravity_scale = 0.0f;
  body->velocity = {};
  body->fields_changed();
}

void kontrol::stop_gun() {
  // Stops new shots only; bullets already flying are left alone.
  eng::component_on<::kckkursunkontrol>(atesdurdur).set_enabled(false);
}

void kontrol::karakterdeğiştir() {
  // Above 2 lives the current picture stays; 2 shows the healthy look, 1 the frightened one, 0 or
  // less the dead one. The last replaces the general dead sprite that die sets.
  if (kalancan > 2) return;
  const std::optional<std::size_t> flown = shared::flown_character();
  if (!flown) return;
  // Written only when it changes.
  const Look& row = kLooks[*flown];
  const eng::Sprite& look = this->*(kalancan == 2   ? row.healthy
                                    : kalancan == 1 ? row.frightened
                                                    : row.dead);
  if (spritee->sprite != look) spritee->sprite = look;
}

eng::Routine kontrol::videoizlemee() {
  // Raised before the wait, so the flag is ready for vdopanel::update when the panel opens.
  shared::vdopanel::panelaçıldı = true;
  // This wait stands still while the game is paused, so a pause also delays the offer.
  co_await eng::wait(1.0);
  // One panel at a time: a level won meanwhile, or a result shown, has ended the run.
  if (oyunsonu || retrypanel1->active()) co_return;
  videoizlepanell->set_active(true);
}

// The gun falls silent at once, but the retry panel waits four seconds so that the award animation
// can be seen.
eng::Routine kontrol::oyunsonucu() {
  shared::bannerreklam::karakterölüm += 1;
  awesome->set_active(true);
  animator->set_trigger("awsesomee");
  stop_gun();
  co_await eng::wait(4.0);
  shared::backgroundcontrol::mapkontrol = eng::random_int(0, 4);
  eng::destroy(awsemoo);
  eng::destroy(can2);
  eng::destroy(can1);
  retrypanel1->set_active(true);
  scoreee->set_active(false);
}

// Ends the run without die or its delay: the offer is closed, the stored gun goes back to 1 so the
// next run starts afresh, and the retry panel opens at once.
void kontrol::yenilevelegec() {
  pausetus->set_active(false);
  videoizlepanell->set_active(false);
  playerkont = false;
  shared::devamet::devamedebilirsin = 0;
  karakterinkaldığısilah = 1;
  eng::store().set(keys::kaldığısilah, karakterinkaldığısilah);
  // oyunsonucu adds to the same count, so a won run raises it too.
  shared::bannerreklam::karakterölüm += 1;
  scoreee->set_active(false);
  for (const eng::Ref<eng::Object>* gun :
       {&gun1, &gun2, &gun3, &gun4, &gun5, &gun6, &gun7, &gun8, &gun9})
    (*gun)->set_active(false);
  retrypanel1->set_active(true);
  shared::backgroundcontrol::mapkontrol = eng::random_int(0, 4);
}
