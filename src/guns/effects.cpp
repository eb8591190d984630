/*
 * Schedules an effect copy's removal at its start, after its row's lifetime.
 */
#include "guns/effects.hpp"

#include "platform/api.hpp"

template <const guns::EffectRow& row>
void short_lived<row>::start() {
  eng::destroy(this->object(), row.lifetime);
}

SHORT_LIVED_FAMILY(SUZUL_DEFINE_MEMBER)
