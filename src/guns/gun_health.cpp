/*
 * Runs a gun's life from the first hit to the change of guns, with the differences between guns
 * chosen at compile time from the table row. A trigger contact lowers the shared health and, once
 * that is used up, leads through destroy_gun, which pays the reward, to hand_over, which swaps the
 * gun objects. Score, diamonds, the win and the continue point go into shared statics that other
 * components read.
 */
#include "guns/gun_health.hpp"

#include <string>

#include "flight/firing.hpp"
#include "platform/api.hpp"
#include "platform/physics/physics.hpp"
#include "state/keys.hpp"

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::describe(eng::Fields<gun_health>& f) {
  using guns::GunField;
  // The same member goes by different names: own is "silh" on gun 2 but "silah" on gun 3. Gun 1
  // lists a transform and no sound.
  for (const guns::NamedField& field : row.fields) {
    std::string name(field.name);
    switch (field.role) {
      case GunField::bar:
        f(std::move(name), &gun_health::bar);
        break;
      case GunField::further:
        f(std::move(name), &gun_health::further);
        break;
      case GunField::boom:
        f(std::move(name), &gun_health::boom);
        break;
      case GunField::firing:
        f(std::move(name), &gun_health::atesdurdur);
        break;
      case GunField::own:
        f(std::move(name), &gun_health::own);
        break;
      case GunField::next:
        f(std::move(name), &gun_health::next);
        break;
      case GunField::sound:
        f(std::move(name), &gun_health::patlama);
        break;
      case GunField::transform:
        f(std::move(name), &gun_health::guntransform);
        break;
    }
  }
}

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::start() {
  if constexpr (row.own_explosion_sound) {
    patlama = this->object().template find<eng::AudioSource>();
    if constexpr (row.explodes_at_start) patlama->play();
  }
}

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::update() {
  // Gun 1 skips this and records its continue point when hit instead.
  if constexpr (row.holds_continue_point) {
    shared::kontrol::karakterinkaldığısilah = row.number;
    eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
  }
}

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::on_trigger(eng::Collider& other) {
  // A reference to the shared static, so the subtraction below changes the value that others see.
  eng::Static<float>& health = *row.health;
  if (other.tag == "kckkursun") {
    health -= row.damage;
    if constexpr (row.hit_records_progress) {
      eng::store().set(keys::can1, health);
      shared::kontrol::karakterinkaldığısilah = 1;
      // Health can pass below zero, hence the comparison with <=: from 25, hits of 10 leave 15, 5
      // and then -5, which destroys the gun.
      eng::store().set(keys::kaldığısilah, shared::kontrol::karakterinkaldığısilah);
    }
  }
  // Any contact at all while the health is used up explodes the gun (again).
  if (health <= 0.0f) destroy_gun();
}

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::destroy_gun() {
  eng::destroy(bar);
  eng::destroy(further);
  // Gun 1 has no sound of its own; patlamases plays the explosion when it sees this flag and then
  // clears it.
  if constexpr (!row.own_explosion_sound) shared::can::patlamaseskont = true;
  eng::spawn(boom, this->object().position());
  if constexpr (row.own_explosion_sound) patlama->play();
  if constexpr (row.wins_level) shared::kontrol::oyunsonu = true;
  shared::score::scoree += row.score_reward;
  shared::gelenelmas::gelenelmasss += row.diamond_reward;
  if constexpr (row.guards_firing) {
    // Put back as it was, not simply on: a dead character's gun must stay silent.
    eng::Component& firing = eng::component_on<kckkursunkontrol>(atesdurdur);
    // Read before switching off, since afterwards the earlier state would be lost.
    const bool was_firing = firing.enabled();
    firing.set_enabled(false);
    hand_over();
    firing.set_enabled(was_firing);
  } else {
    hand_over();
  }
}

template <const guns::GunRow& row, class Shared>
void gun_health<row, Shared>::hand_over() {
  own->set_active(false);
  // The last gun has no successor, so there its own object is just hidden.
  if constexpr (row.shows_next) next->set_active(true);
}

GUN_HEALTH_FAMILY(SUZUL_DEFINE_MEMBER)
