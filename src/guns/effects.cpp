#include "guns/effects.hpp"

#include "platform/engine.hpp"

template <const guns::EffectRow& row>
void short_lived<row>::start() {
  eng::destroy(this->object(), row.lifetime);
}

template class short_lived<guns::kExplosion>;
template class short_lived<guns::kMuzzleFlash>;

SUZUL_COMPONENT(boomkod);
SUZUL_COMPONENT(gunfi);
