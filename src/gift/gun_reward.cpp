/*
 * Notices a gun's destruction by comparing frames and shows what it paid. The watcher remembers
 * which gun was shown; when that gun is hidden a frame later with no health left, it spawns a copy
 * of the template at the gun's position and hands it the reward from the gun's table row. The copy
 * fills in its two texts and schedules its own removal.
 */
#include "gift/gun_reward.hpp"

#include <stdexcept>
#include <string>

#include "guns/gun_health.hpp"
#include "platform/api.hpp"
#include "score/number_text.hpp"

SUZUL_COMPONENT(silahkazancı);
SUZUL_COMPONENT(kazançyazısı);

namespace {

constexpr std::array<const guns::GunRow*, 9> kGuns{&guns::kGun1, &guns::kGun2, &guns::kGun3,
                                                   &guns::kGun4, &guns::kGun5, &guns::kGun6,
                                                   &guns::kGun7, &guns::kGun8, &guns::kGun9};
// Must keep the order of kGuns: one index, the gun's number minus one, picks both the scene object
// and its table row.
constexpr std::array<eng::Ref<eng::Object> silahkazancı::*, 9> kGunFields{
    &silahkazancı::gun1, &silahkazancı::gun2, &silahkazancı::gun3,
    &silahkazancı::gun4, &silahkazancı::gun5, &silahkazancı::gun6,
    &silahkazancı::gun7, &silahkazancı::gun8, &silahkazancı::gun9};

}  // namespace

void silahkazancı::describe(eng::Fields<silahkazancı>& f) {
  for (std::size_t i = 0; i < kGunFields.size(); ++i)
    f("gun" + std::to_string(i + 1), kGunFields[i]);
  f("yazı", &silahkazancı::yazı)("gösterilen", &silahkazancı::gösterilen);
}

// The lowest-numbered active gun wins, and a reference that is not set is skipped.
int silahkazancı::shown_gun() const {
  for (std::size_t i = 0; i < kGunFields.size(); ++i)
    if (const eng::Object* gun = (this->*kGunFields[i]).get(); gun && gun->active_self())
      return static_cast<int>(i) + 1;
  return 0;
}

// A gun is destroyed when it hides with its health used up; hidden any other way it paid nothing.
void silahkazancı::update() {
  // With 0 there is no gun to compare, and the index below would be -1.
  if (gösterilen != 0) {
    const eng::Object* gun = (this->*kGunFields[gösterilen - 1]).get();
    const guns::GunRow& row = *kGuns[gösterilen - 1];
    if (gun && !gun->active_self() && *row.health <= 0.0f) {
      eng::Object& copy = eng::spawn(yazı, gun->position());
      kazançyazısı* numbers = copy.find<kazançyazısı>();
      if (!numbers)
        throw std::runtime_error("the template \"" + copy.name() + "\" has no kazançyazısı");
      numbers->show(row.score_reward, row.diamond_reward);
    }
  }
  // Updated last, so that the check above still sees the gun of the frame before: if gun 2 was
  // shown and is now destroyed, its row gives 125 and 30.
  gösterilen = shown_gun();
}

void kazançyazısı::describe(eng::Fields<kazançyazısı>& f) {
  f("skor", &kazançyazısı::skor)("elmas", &kazançyazısı::elmas)("süre", &kazançyazısı::süre,
                                                                eng::NumberRange{0.0, 60.0});
}

void kazançyazısı::start() {
  eng::destroy(object(), süre);
}

void kazançyazısı::show(float score, float diamonds) {
  numtext::show(*skor, numtext::whole_text(score, "+"));
  numtext::show(*elmas, numtext::whole_text(diamonds, "+"));
}
