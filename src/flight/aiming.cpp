/*
 * Measures the target's distance each frame; at exactly the range or beyond, the object keeps its
 * last rotation.
 */
#include "flight/aiming.hpp"

#include <glm/geometric.hpp>

namespace flight {

template <const AimingKind& kind>
void aiming<kind>::update() {
  const glm::vec3 at = target->position();
  mesafe = glm::distance(this->object().position(), at);
  if (mesafe < kind.range) this->object().look_at(at);
}

}  // namespace flight

AIMING_FAMILY(SUZUL_DEFINE_MEMBER)
