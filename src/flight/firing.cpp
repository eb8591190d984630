#include "flight/firing.hpp"

#include <glm/geometric.hpp>

#include "platform/api.hpp"
#include "platform/time/clock.hpp"

namespace flight {

void Firing::measure(const eng::Object& gun) {
  distance = glm::distance(gun.position(), target->position());
}

bool Firing::may_fire(float range) const {
  return eng::game_time() > next_shot && distance < range;
}

void Firing::begin_interval() {
  next_shot = eng::game_time() + interval;
}

void Firing::spawn_bullet() const {
  eng::spawn(bullet, *spawn_point);
}

void Firing::fire_when_ready(const eng::Object& gun, float range) {
  measure(gun);
  if (!may_fire(range)) return;
  begin_interval();
  spawn_bullet();
}

template <const FiringNames& names>
void direct_firing<names>::update() {
  fire_when_ready(this->object(), names.range);
}

}  // namespace flight

DIRECT_FIRING_FAMILY(SUZUL_DEFINE_MEMBER)
SUZUL_COMPONENT(kursunkontrol);

void kursunkontrol::describe(eng::Fields<kursunkontrol>& f) {
  describe_firing(f, flight::kKursunkontrol);
  f("gunfire", &kursunkontrol::gunfire)("atıs", &kursunkontrol::atıs);
}

void kursunkontrol::start() {
  atıs = object().find<eng::AudioSource>();
}

void kursunkontrol::update() {
  measure(object());
  // Unconditional: about a second's worth of shots is always waiting, the first of them
  // whenever the gun has just come on screen.
  eng::start_routine(*this, ates());
}

eng::Routine kursunkontrol::ates() {
  co_await eng::wait(1.0);
  // Reads the distance as the latest frame update left it, not as it was a second ago.
  if (!may_fire(flight::kKursunkontrol.range)) co_return;
  begin_interval();
  eng::spawn(gunfire, *spawn_point);
  spawn_bullet();
  atıs->play();
}
