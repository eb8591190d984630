#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"

namespace flight {

// What tells one kind of bullet from another.
struct BulletKind {
  std::string_view speed;     // the speed field's name
  float heading;              // 1: along the spawn point's right axis, -1: along its left
  float lifetime;             // seconds of game time from the first frame update
  std::string_view stops_on;  // the tag of the collider that ends the flight
  std::string_view victim;    // the field naming what a hit removes; empty: the bullet itself
};

// Flies straight at a fixed speed from its spawn point until it meets its mark or expires.
template <const BulletKind& kind>
class bullet : public eng::Behaviour<bullet<kind>> {
 public:
  float speed = 0;
  eng::Ref<eng::Object> victim;

  static void describe(eng::Fields<bullet>& f) {
    f("fizik", &bullet::fizik)(std::string(kind.speed), &bullet::speed);
    if constexpr (!kind.victim.empty()) f(std::string(kind.victim), &bullet::victim);
  }
  void start() override;
  void update() override;
  void on_trigger(eng::Collider& other) override;

 private:
  eng::Ref<eng::Rigidbody> fizik;
};

inline constexpr BulletKind kKursunhız{"hız", 1.0f, 4.0f, "Player", "kursun"};
inline constexpr BulletKind kKursunhız2{"hız2", 1.0f, 4.0f, "Player", "kursun"};
inline constexpr BulletKind kKursunhız3{"hız3", 1.0f, 4.0f, "Player", "kursun"};
inline constexpr BulletKind kKckkursunhız{"hız", -1.0f, 7.0f, "silah", ""};

}  // namespace flight

// The enemy guns' bullets, alike but for their speed field's name, then the character's small
// bullet, which wears the enemy guns down.
#define BULLET_FAMILY(X)                             \
  X(kursunhız, flight::bullet<flight::kKursunhız>)   \
  X(kursunhız2, flight::bullet<flight::kKursunhız2>) \
  X(kursunhız3, flight::bullet<flight::kKursunhız3>) \
  X(kckkursunhız, flight::bullet<flight::kKckkursunhız>)

BULLET_FAMILY(SUZUL_DECLARE_MEMBER)
