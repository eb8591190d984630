#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.hpp"

namespace flight {

// What tells one aiming component from the other: its target field's name and its range.
struct AimingKind {
  std::string_view target;
  float range;
};

// Turns its object to face the target at once while the target is within range.
template <const AimingKind& kind>
class aiming : public eng::Behaviour<aiming<kind>> {
 public:
  float mesafe = 0;  // to the target, as of the latest frame update
  eng::Ref<eng::Object> target;

  static void describe(eng::Fields<aiming>& f) {
    f("mesafe", &aiming::mesafe)(std::string(kind.target), &aiming::target);
  }
  void update() override;
};

inline constexpr AimingKind kKckyapay{"silah", 7.0f};
inline constexpr AimingKind kYapayzeka{"karakter", 6.0f};

}  // namespace flight

// The one keeping the character's gun on the enemy gun, then the one keeping an enemy gun on
// the character.
#define AIMING_FAMILY(X)                         \
  X(kckyapay, flight::aiming<flight::kKckyapay>) \
  X(yapayzeka, flight::aiming<flight::kYapayzeka>)

AIMING_FAMILY(SUZUL_DECLARE_MEMBER)
