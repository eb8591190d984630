#include "guns/effects.hpp"

#include "platform/engine.hpp"

template <const guns::EffectSpec& spec>
void short_lived<spec>::start() {
  eng::destroy(this->object(), spec.lifetime);
}

template class short_lived<guns::kExplosion>;
template class short_lived<guns::kMuzzleFlash>;

SUZUL_COMPONENT(boomkod);
SUZUL_COMPONENT(gunfi);
