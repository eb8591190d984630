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

extern template class short_lived<guns::kExplosion>;
extern template class short_lived<guns::kMuzzleFlash>;

using boomkod = short_lived<guns::kExplosion>;
using gunfi = short_lived<guns::kMuzzleFlash>;
