/*
 * Schedules the object's own removal süre seconds after it starts.
 */
#include "shop/purchase_effect.hpp"

#include "platform/api.hpp"

SUZUL_COMPONENT(satınalefekti);

void satınalefekti::start() {
  eng::destroy(object(), süre);
}
