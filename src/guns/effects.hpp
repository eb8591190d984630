#pragma once
// Short-lived effect copies that remove themselves: the explosion and the enemy muzzle flash.
#include "platform/core/object.hpp"

namespace guns {

struct EffectRow {
  float lifetime;  // seconds of scaled time from the copy's start hook
};

inline constexpr EffectRow kExplosion{5.0f};
inline constexpr EffectRow kMuzzleFlash{0.05f};

}  // namespace guns

template <const guns::EffectRow& row>
class short_lived : public eng::Behaviour<short_lived<row>> {
 public:
  static void describe(eng::Fields<short_lived>&) {}
  void start() override;
};

// The explosion, then the enemy muzzle flash.
#define SHORT_LIVED_FAMILY(X)               \
  X(boomkod, short_lived<guns::kExplosion>) \
  X(gunfi, short_lived<guns::kMuzzleFlash>)

SHORT_LIVED_FAMILY(SUZUL_DECLARE_MEMBER)
